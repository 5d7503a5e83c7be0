/*
 * Builds the display protocol's records and file names and takes them apart again, with one set of
 * date patterns for both directions. fileName and fileNameWithSuffix make names that
 * fileNameSuffix recognises, and fileMinute cuts the common start from either.
 */
#include "protocol_format.h"

#include <algorithm>

namespace kadrel::protocolformat {

namespace {

const QString momentForm = QStringLiteral("yyyyMMdd'_'HH'_'mm'_'ss");
const QString minuteForm = QStringLiteral("yyyyMMddHHmm");
constexpr qsizetype minuteDigits = 12;
const QString extension = QStringLiteral(".csv");

} // namespace

QString record(int passCounter, const QDateTime &moment, const QString &index, const QString &tariff,
               const QString &text)
{
    return QString::number(passCounter) + QStringLiteral(" повтор ;") + moment.toString(momentForm) + u';' + index
           + u';' + tariff + u';' + text;
}

QDateTime recordMoment(const QString &line)
{
    // The text is the last field, so a ';' inside it does not shift the moment.
    return QDateTime::fromString(line.section(u';', 1, 1), momentForm);
}

QString minuteOf(const QDateTime &moment)
{
    return moment.toString(minuteForm);
}

QString fileName(const QDateTime &writtenAt)
{
    return minuteOf(writtenAt) + extension;
}

QString fileMinute(const QString &name)
{
    return name.left(minuteDigits);
}

std::optional<QString> fileNameSuffix(const QString &name)
{
    // The size is tested first, so that the digit scan stays inside the name.
    if (name.size() < minuteDigits + extension.size() || !name.endsWith(extension)
        || !std::all_of(name.begin(), name.begin() + minuteDigits, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    if (name.size() == minuteDigits + extension.size())
        return QString();
    // "202401021530_.csv" is refused for its empty suffix; "202401021530_2.csv" has 18 characters,
    // so 18 - 12 - 1 - 4 = 1 is taken: "2".
    if (name.at(minuteDigits) != u'_' || name.size() == minuteDigits + 1 + extension.size())
        return std::nullopt;
    return name.mid(minuteDigits + 1, name.size() - minuteDigits - 1 - extension.size());
}

QString fileNameWithSuffix(const QString &name, const QString &suffix)
{
    return fileMinute(name) + u'_' + suffix + extension;
}

} // namespace kadrel::protocolformat
