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

int parseInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw invalidInteger(text);
    return value;
}

} // namespace kadrel
