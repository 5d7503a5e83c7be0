#pragma once

// The daily power-off: while key::PowerOffOn is on, the machine is powered off
// when the time of day key::PowerOffTime ("hh:mm:ss") comes. The time counts as come
// when it lies after the previous check and at most a minute back, so a
// second skipped by a busy UI thread does not miss it; it fires at most once
// for each day. A text in any other form never matches.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace kadrel {

class Fields;
class PowerControl;

class DailyPowerOff {
public:
    static constexpr qint64 graceMs = 60000;

    DailyPowerOff(Fields &fields, PowerControl &power);

    // One check at `now` (the clock routine's moment). Returns true when it asked for the power-off.
    bool check(const QDateTime &now);

    // "hh:mm:ss" with two digits each; an invalid time for anything else.
    static QTime parseTime(const QString &text);

private:
    Fields &m_fields;
    PowerControl &m_power;
    QDateTime m_previousCheck;
    QDate m_firedFor;
};

} // namespace kadrel
