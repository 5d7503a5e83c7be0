/*
 * Checks a proposed value against its component's row and words the refusal. refusalOf takes the
 * first form that fits the row, in the order switch, integer, name, free text, and returns an
 * empty string when nothing is wrong. The clamp, the range test and the message all get their
 * bounds from rangeOf, so they cannot disagree.
 */
#include "setting_value.h"

#include "common/error.h"
#include "common/text_file.h"
#include "input_filter.h"

#include <algorithm>

namespace kadrel {

bool readsAsInteger(const Component &c)
{
    return c.kind == Kind::Spin || (c.kind == Kind::Edit && c.integer);
}

std::optional<Range> rangeOf(const Component &c)
{
    // Bounds of 0 and 0 mean that the row sets no range, so the integer is then unlimited.
    if (!readsAsInteger(c) || (c.minimum == 0 && c.maximum == 0))
        return std::nullopt;
    return Range{c.minimum, c.maximum};
}

int clampToRange(const Component &c, int value)
{
    const std::optional<Range> range = rangeOf(c);
    // std::clamp requires minimum <= maximum, so a row must never hold them the other way round.
    return range ? std::clamp(value, range->minimum, range->maximum) : value;
}

QString outOfRangeText(const Component &c, int value)
{
    const std::optional<Range> range = rangeOf(c);
    return QStringLiteral("%1: %2 is out of range %3..%4")
        .arg(QString::fromUtf8(c.name.text))
        .arg(value)
        .arg(range ? range->minimum : value)
        .arg(range ? range->maximum : value);
}

QString refusalOf(const Component &c, const QString &value)
{
    const QString key = QString::fromUtf8(c.name.text);
    if (c.kind == Kind::Check) {
        if (value != QLatin1String("True") && value != QLatin1String("False"))
            return QStringLiteral("%1 is a switch: the value is True or False").arg(key);
        return {};
    }
    if (readsAsInteger(c)) {
        int number = 0;
        try {
            number = parseInteger(value);
        } catch (const Error &e) {
            return key + QStringLiteral(": ") + e.text();
        }
        // A number that clamping would change is outside: in 0..10, 50 becomes 10 and is refused,
        // while 10 stays 10 and passes.
        if (clampToRange(c, number) != number)
            return outOfRangeText(c, number);
        return {};
    }
    if (c.filter == InputFilter::NameCharacters) {
        // all_of is true for an empty string, so an empty name is accepted.
        if (!std::all_of(value.begin(), value.end(), isNameCharacter))
            return QStringLiteral("%1: the name may hold only Latin letters, digits, '-' and '_'").arg(key);
        if (value.size() > maxNameCharacters)
            return QStringLiteral("%1: the name is longer than %2 characters").arg(key).arg(maxNameCharacters);
        return {};
    }
    for (QChar ch : value)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return QStringLiteral("%1: the value may not hold control characters").arg(key);
    if (const QString outside = textfile::firstOutsideCp1251(value); !outside.isEmpty())
        return QStringLiteral("%1: the character %2 cannot be stored in Windows-1251")
            .arg(key, textfile::describeCharacter(outside));
    return {};
}

} // namespace kadrel
