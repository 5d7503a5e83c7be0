#pragma once

// Date-times of plan lines and of the planner: day first, "DD.MM.YY hh:mm:ss",
// whatever the system's regional settings say. A year of one or two digits
// lies in the hundred years that begin 50 years before the current year.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace kadrel {

struct PlanDateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;

    // Orders moments by their local date and time, to the millisecond.
    qint64 sortKey() const;
    QDateTime toDateTime() const; // local time
};

// Leading spaces are skipped; the day, month, hour, minute and second take one
// or two digits, the year one to four. Text after a complete time is ignored. Empty when the text is not a valid
// date-time.
std::optional<PlanDateTime> parsePlanDateTime(QStringView text, int currentYear);

// As parsePlanDateTime; throws the conversion error
// "'<text>' is not a valid date and time".
QDateTime readPlanDateTime(const QString &text, int currentYear);

// The sort key of a local moment, comparable with PlanDateTime::sortKey().
qint64 localSortKey(const QDateTime &moment);

// Milliseconds from now to moment; negative for a moment already past.
qint64 millisecondsUntil(const QDateTime &now, const QDateTime &moment);

} // namespace kadrel
