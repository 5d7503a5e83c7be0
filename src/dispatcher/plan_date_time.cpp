/*
 * Turns plan date-time text into checked fields, and fields into either a QDateTime or a sortable
 * number. parsePlanDateTime scans left to right and gives up at the first mismatch;
 * readPlanDateTime wraps it and throws instead. Sort keys serve for comparing local clock
 * readings, while millisecondsUntil measures real elapsed time.
 */
#include "plan_date_time.h"

#include "common/error.h"

namespace kadrel {

namespace {

class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }
    // Reads at most maxDigits digits and leaves any further one unread for the next check. Digits
    // consumed before a failure are not given back, so a caller must abandon the scan on false.
    bool number(int minDigits, int maxDigits, int &value, int *digits = nullptr)
    {
        int count = 0;
        value = 0;
        while (count < maxDigits && m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
            ++m_pos;
            ++count;
        }
        if (digits)
            *digits = count;
        return count >= minDigits;
    }
    bool literal(char16_t c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool atDigit() const { return m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9'; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// With the current year 2024 the window is 1974 to 2073: 74 gives 1974, while 30 first gives 1930,
// lies below the base and becomes 2030.
int windowedYear(int twoDigitYear, int currentYear)
{
    const int base = currentYear - 50;
    int year = base - base % 100 + twoDigitYear;
    if (year < base)
        year += 100;
    return year;
}

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be within 1 to 12, as it indexes the array.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

} // namespace

// Month and day get radixes 13 and 32, larger than their highest values, so keys order correctly;
// the gap between keys of different days is not a duration.
qint64 PlanDateTime::sortKey() const
{
    const qint64 dayNumber = (qint64(year) * 13 + month) * 32 + day;
    return ((dayNumber * 24 + hour) * 60 + minute) * 60000 + qint64(second) * 1000;
}

QDateTime PlanDateTime::toDateTime() const
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

std::optional<PlanDateTime> parsePlanDateTime(QStringView text, int currentYear)
{
    Scanner s(text);
    PlanDateTime t;
    int yearDigits = 0;
    s.skipSpaces();
    if (!s.number(1, 2, t.day) || !s.literal(u'.') || !s.number(1, 2, t.month) || !s.literal(u'.')
        || !s.number(1, 4, t.year, &yearDigits))
        return std::nullopt;
    // One space is required before the time; further ones are skipped.
    if (!s.literal(u' '))
        return std::nullopt;
    s.skipSpaces();
    if (!s.number(1, 2, t.hour) || !s.literal(u':') || !s.number(1, 2, t.minute) || !s.literal(u':')
        || !s.number(1, 2, t.second))
        return std::nullopt;
    if (s.atDigit())
        return std::nullopt; // a third digit is not "text after a complete time"
    // Only the count of typed digits decides: "24" is windowed, "0024" stays the year 24.
    if (yearDigits <= 2)
        t.year = windowedYear(t.year, currentYear);
    // The month is tested before daysInMonth uses it, and the year is windowed first because 29
    // February depends on it.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23
        || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

QDateTime readPlanDateTime(const QString &text, int currentYear)
{
    const auto parsed = parsePlanDateTime(text, currentYear);
    if (!parsed)
        throw invalidDateTime(text);
    return parsed->toDateTime();
}

// Adds the milliseconds that sortKey leaves free, so 10:00:00.500 sorts after a plan line's
// 10:00:00.
qint64 localSortKey(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const PlanDateTime fields{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    return fields.sortKey() + t.msec();
}

// Works on UTC milliseconds, so a daylight saving change in between is counted correctly.
qint64 millisecondsUntil(const QDateTime &now, const QDateTime &moment)
{
    return moment.toMSecsSinceEpoch() - now.toMSecsSinceEpoch();
}

} // namespace kadrel
