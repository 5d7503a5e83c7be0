#pragma once

// The running string's line sequence: which line of the block comes next and
// what is left behind once it is on screen — the line position, the saved
// line position, the pass counter, the manual phrase, the reload of the start
// string file at the end of a pass and the protocol record of every line. It
// knows nothing of pixels or motion.

#include <QDateTime>
#include <QString>

#include <optional>

namespace kadrel {

class DisplayProtocol;
class StringBlock;
struct Context;

class LineSequence {
public:
    // The line that comes next.
    struct Line {
        int position = 0; // the block line whose icon and tariff the line takes
        QString text;     // as shown
        bool manual = false;
    };

    LineSequence(Context &context, StringBlock &block, DisplayProtocol &protocol);

    // What comes next, without taking it: the manual phrase, if pending, with the line before the
    // due one, else the due line.
    Line peek() const;
    // Takes the next line: a phrase steps the position back, so the due line follows it; an overlong
    // block line is cut with one log line.
    Line take();
    // The line taken is on screen since shownAt: the phrase is used up, the position advances (after
    // the last line: the start string file is read again if the settings say so, and a new pass
    // begins) and the line's record is written. Returns the cause when the record failed.
    std::optional<QString> finish(const Line &line, const QDateTime &shownAt);

    // The text as it is shown: cut to LinePlan::maxShownChars, logged when it is cut.
    static QString shownLine(const QString &text);
    void pushManualPhrase(const QString &phrase);
    bool isManualPhrasePending() const { return m_manualPending; }
    // LoadStrFile at this moment of the clock (see StringBlock::LoadStrFile).
    void LoadStrFile(const QString &path);
    // A new loop starts from the saved line position.
    void startFromSaved() { m_linePosition = m_savedLinePosition; }
    // The block was loaded or edited: unequal lists are logged again.
    void blockChanged() { m_unequalCountsLogged = false; }

    int linePosition() const { return m_linePosition; }
    int savedLinePosition() const { return m_savedLinePosition; }
    void setSavedLinePosition(int position) { m_savedLinePosition = position; }
    int passCounter() const { return m_passCounter; }

private:
    void advance();

    Context &m_context;
    StringBlock &m_block;
    DisplayProtocol &m_protocol;
    int m_linePosition = 0;
    int m_savedLinePosition = 0;
    int m_passCounter = 0;
    QString m_manualPhrase;
    bool m_manualPending = false;
    bool m_unequalCountsLogged = false; // once per block: a load or an edit of the lists clears it
    bool m_reloadFailing = false;       // the last reload at the end of a pass failed (and was reported)
};

} // namespace kadrel
