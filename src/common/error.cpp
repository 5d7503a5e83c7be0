/*
 * Builds the conversion errors and parses decimal integers, the throwing parser resting on the one
 * that returns an empty optional.
 */
#include "error.h"

namespace kadrel {

Error invalidInteger(const QString &text)
{
    return Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

Error invalidDateTime(const QString &text)
{
    return Error(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

std::optional<int> parseIntegerIfValid(const QString &text)
{
    bool ok = false;
    // Empty text, "12a" and values beyond the range of int clear ok; " 42 " gives 42.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int parseInteger(const QString &text)
{
    const std::optional<int> value = parseIntegerIfValid(text);
    if (!value)
        throw invalidInteger(text);
    return *value;
}

} // namespace kadrel
