/*
 * Keeps plan rows together with a lazily filled cache of their start keys, and searches them for
 * the next start. Each change of the rows settles the rows, cache and revision before changed() is
 * emitted, so a receiver sees a consistent list.
 */
#include "plan_list.h"

#include "common/error.h"
#include "common/text_file.h"
#include "plan_date_time.h"
#include "plan_line.h"

#include <limits>

namespace kadrel {

namespace {
// Markers at the very bottom of the range, where no real key falls: parsed years start at 1, so
// real keys are positive.
constexpr qint64 unknownKey = std::numeric_limits<qint64>::min();
constexpr qint64 blankKey = unknownKey + 1;
constexpr qint64 invalidKey = unknownKey + 2;
} // namespace

PlanList::PlanList(QObject *parent) : QObject(parent) {}

void PlanList::setRows(const QStringList &rows)
{
    // Also ends the round trip with an editor that writes back the rows it has just been shown.
    if (rows == m_rows)
        return;
    m_rows = rows;
    // An empty cache no longer matches the row count, which makes startKey rebuild it.
    m_startKeys.clear();
    ++m_revision;
    emit changed();
}

void PlanList::append(const QString &row)
{
    m_rows.append(row);
    m_startKeys.clear();
    ++m_revision;
    emit changed();
}

void PlanList::load(const QString &path)
{
    setRows(textfile::readLines(path, textfile::contentFileMaxBytes));
}

PlanList::Parsed PlanList::read(const QString &path, int currentYear)
{
    Parsed parsed{textfile::readLines(path, textfile::contentFileMaxBytes), {}, currentYear};
    parsed.startKeys.reserve(size_t(parsed.rows.size()));
    for (const QString &row : std::as_const(parsed.rows))
        parsed.startKeys.push_back(keyOf(row, currentYear));
    return parsed;
}

void PlanList::adopt(Parsed parsed)
{
    m_rows = std::move(parsed.rows);
    m_startKeys = std::move(parsed.startKeys);
    // The year travels with the keys, so startKey uses them without parsing again while the year
    // is the same.
    m_keysYear = parsed.year;
    ++m_revision;
    emit changed();
}

qint64 PlanList::keyOf(const QString &row, int currentYear)
{
    const PlanLine line(row);
    if (line.isBlank())
        return blankKey;
    const auto start = parsePlanDateTime(QStringView(line.text()).left(17), currentYear);
    return start ? start->sortKey() : invalidKey;
}

qint64 PlanList::startKey(int row, int currentYear) const
{
    // A new year moves the window for two-digit years, so old keys may be wrong.
    if (m_keysYear != currentYear || m_startKeys.size() != size_t(m_rows.size())) {
        m_startKeys.assign(size_t(m_rows.size()), unknownKey);
        m_keysYear = currentYear;
    }
    qint64 &key = m_startKeys[size_t(row)];
    if (key == unknownKey)
        key = keyOf(m_rows.at(row), currentYear);
    return key;
}

std::optional<PlanList::Match> PlanList::findFirstStartingFrom(qint64 notBeforeKey, int currentYear) const
{
    for (int row = 0; row < size(); ++row) {
        const qint64 key = startKey(row, currentYear);
        // Past and blank rows are passed over, but an invalid row is not, so it hides the rows
        // below it.
        if (key == blankKey || (key != invalidKey && key < notBeforeKey))
            continue;
        const PlanLine line(m_rows.at(row));
        if (key == invalidKey)
            throw invalidDateTime(line.startText());
        // The first match in list order wins, not the earliest: searching from 09:00, a 12:00 row
        // above a 10:00 row is returned.
        return Match{row, line.start(currentYear)};
    }
    return std::nullopt;
}

} // namespace kadrel
