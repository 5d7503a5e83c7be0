#pragma once

// The string block on air: three parallel line lists (text, index, tariff),
// shown on the main window as key::TextList, key::IndexList and key::TariffList. The ticker
// reads the lists anew for every line, so edits and loads take effect from
// the next line on.

#include "string_block_content.h"

#include <QDateTime>
#include <QObject>

namespace kadrel {

enum class SaveOutcome {
    Saved,
    NothingToSave, // the text list is empty: no file is written, none is replaced
};

class StringBlock : public QObject {
    Q_OBJECT
public:
    // Holds the built-in sample block until something else is loaded.
    explicit StringBlock(QObject *parent = nullptr);

    const StringBlockContent &content() const { return m_content; }
    const QStringList &texts() const { return m_content.texts; }
    const QStringList &indexes() const { return m_content.indexes; }
    const QStringList &tariffs() const { return m_content.tariffs; }
    bool countsEqual() const;

    // Line i of a list; a line outside the list reads as empty.
    QString textAt(int i) const { return m_content.texts.value(i); }
    QString indexAt(int i) const { return m_content.indexes.value(i); }
    QString tariffAt(int i) const { return m_content.tariffs.value(i); }

    void replace(const StringBlockContent &content);
    void setTexts(const QStringList &texts);
    void setIndexes(const QStringList &indexes);
    void setTariffs(const QStringList &tariffs);
    // Writes line i of the tariff list when that line exists.
    void setTariffAt(int i, const QString &tariff);

    // Replaces the block by the content of a ".txt" or ".str" file, taking
    // ".txt" announcements that are still valid at `now`. The file is read and
    // parsed whole first: when it cannot be read, the block stays as it was
    // and the kadrel::Error ("Cannot open file ...") reaches the caller. Any
    // other extension (".TXT" too: compared exactly) is an Error naming the
    // file and the two extensions, and the block stays as it was.
    void LoadStrFile(const QString &path, const QDateTime &now);

    // Writes the block as a ".str" file (replacing it whole); throws
    // kadrel::Error when the file cannot be written. The block is unchanged.
    SaveOutcome SaveStrFile(const QString &path) const;

signals:
    void changed();
    // Loading progress for the progress bar key::LoadProgressBar: lines done of lines in all.
    void loadProgress(int done, int total);

private:
    StringBlockContent m_content;
};

} // namespace kadrel
