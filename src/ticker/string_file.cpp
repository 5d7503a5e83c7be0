/*
 * Turns file lines into the three lists of a block and back. Both parsers walk the lines through
 * readEachLine(), which reports progress, and differ in the step they run per line: the source
 * parser looks for date lines and picks up their neighbours, the processed parser sorts each line
 * by its first character. Neither keeps state between calls.
 */
#include "string_file.h"

#include <QRegularExpression>

namespace kadrel::stringfile {

namespace {

constexpr QChar indexMarker = u'^';
constexpr QChar tariffMarker = u'~';
constexpr QChar dateMarker = u'!';
constexpr int dateLength = 8; // "DD.MM.YY"

// Cuts at the first marker, which the callers have found at the start of the line; later ones
// stay, so "^12^3" gives "12^3".
QString afterMarker(const QString &line, QChar marker)
{
    return line.mid(line.indexOf(marker) + 1);
}

// Reads every line in order; progress hears 0 of the total first, then each line as it is done.
template <typename ReadLine>
void readEachLine(const QStringList &lines, const Progress &progress, ReadLine readLine)
{
    const int total = int(lines.size());
    if (progress)
        progress(0, total);
    for (int i = 0; i < total; ++i) {
        readLine(i);
        if (progress)
            progress(i + 1, total);
    }
}

} // namespace

std::optional<QDate> parseShortDate(const QString &text, int referenceYear)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = match.captured(3).toInt();
    // With referenceYear 2024, "26" gives 2026, while "99" gives 2099, which is beyond 2074 and
    // becomes 1999. With 2080, "10" gives 2010, which is not above 2030 and becomes 2110.
    if (match.capturedLength(3) == 2) {
        year += referenceYear - referenceYear % 100;
        if (year > referenceYear + 50)
            year -= 100;
        else if (year <= referenceYear - 50)
            year += 100;
    }
    const QDate date(year, month, day);
    // The pattern checks digits, not the calendar: "31.02.24" matches it and is turned away here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

StringBlockContent parseSource(const QStringList &lines, const QDateTime &reference, const Progress &progress)
{
    StringBlockContent content;
    readEachLine(lines, progress, [&](int i) {
        const QString &line = lines.at(i);
        if (!line.startsWith(dateMarker))
            return;
        // A date that cannot be read counts as the reference moment itself: taken.
        const std::optional<QDate> date = parseShortDate(line.mid(1, dateLength), reference.date().year());
        // The date stands for its midnight, so an announcement dated 01.05.24 is last taken at
        // 00:00 that day and is left out at 10:00.
        const bool valid = !date || QDateTime(*date, QTime(0, 0)) >= reference;
        if (!valid)
            return;
        // Index and tariff are found by their fixed distance above the date line; the tests on i
        // keep the lookups inside the file.
        if (i >= 2 && lines.at(i - 2).startsWith(indexMarker))
            content.indexes.append(afterMarker(lines.at(i - 2), indexMarker));
        if (i >= 1 && lines.at(i - 1).startsWith(tariffMarker))
            content.tariffs.append(afterMarker(lines.at(i - 1), tariffMarker));
        // A date on the last line has no text after it and adds an empty one.
        content.texts.append(i + 1 < lines.size() ? lines.at(i + 1) : QString());
    });
    return content;
}

StringBlockContent parseProcessed(const QStringList &lines, const Progress &progress)
{
    StringBlockContent content;
    readEachLine(lines, progress, [&](int i) {
        const QString &line = lines.at(i);
        if (line.startsWith(indexMarker))
            content.indexes.append(afterMarker(line, indexMarker));
        else if (line.startsWith(tariffMarker))
            content.tariffs.append(afterMarker(line, tariffMarker));
        else
            content.texts.append(line);
    });
    return content;
}

QStringList processedLines(const StringBlockContent &content)
{
    if (content.texts.size() != content.indexes.size())
        return content.texts;
    QStringList out;
    out.reserve(content.texts.size() * 3);
    for (qsizetype i = 0; i < content.texts.size(); ++i) {
        out.append(indexMarker + content.indexes.at(i));
        // value() reads past the end as empty, so a missing tariff is written as a bare "~".
        out.append(tariffMarker + content.tariffs.value(i));
        out.append(content.texts.at(i));
    }
    return out;
}

} // namespace kadrel::stringfile
