#pragma once

// One plan line, read by position (counted from 1):
//   1-17 start "DD.MM.YY hh:mm:ss", 18 "|", 19 type letter, 20 slot digit,
//   21 "|", 22 hold character, 23 second flag, 24 "|", 25-41 stop date-time,
//   42 "|" and from 43 a free comment.
// A line shorter than a field reads that field as empty.

#include <QDateTime>
#include <QString>

namespace kadrel {

class PlanLine {
public:
    explicit PlanLine(QString text) : m_text(std::move(text)) {}

    const QString &text() const { return m_text; }

    // Nothing but spaces and control characters, or nothing at all.
    bool isBlank() const;

    QString startText() const { return m_text.mid(0, 17); }
    QString stopText() const { return m_text.mid(24, 17); }
    // Throw "'<text>' is not a valid date and time".
    QDateTime start(int currentYear) const;
    QDateTime stop(int currentYear) const;

    QChar typeLetter() const { return at(18); }    // null when absent
    QChar slotDigit() const { return at(19); }     // null when absent
    QChar holdCharacter() const { return at(21); } // null when absent
    QString slotText() const { return m_text.mid(19, 1); }
    QString typeCode() const { return m_text.mid(18, 2); } // for example "s1"

    // Slot digit "1".."9" selects slots 1..9 and "0" the tenth; 0 for anything else.
    int slotNumber() const;

    static bool isTypeLetter(QChar letter); // a letter of the output table: s, k, b, p, f, w, t

private:
    QChar at(qsizetype index) const { return index < m_text.size() ? m_text.at(index) : QChar(); }
    QString m_text;
};

} // namespace kadrel
