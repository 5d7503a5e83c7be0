#include "daily_power_off.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "platform/power_control.h"

#include <QRegularExpression>
#include <QtDebug>

namespace kadrel {

DailyPowerOff::DailyPowerOff(Fields &fields, PowerControl &power) : m_fields(fields), m_power(power) {}

QTime DailyPowerOff::parseTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    return QTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

bool DailyPowerOff::check(const QDateTime &now)
{
    // The first check, and a check after the wall clock went back, look one second back only.
    QDateTime previous = m_previousCheck;
    if (!previous.isValid() || previous > now)
        previous = now.addSecs(-1);
    m_previousCheck = now;

    if (!m_fields.isOn(key::PowerOffOn))
        return false;
    const QTime time = parseTime(m_fields.text(key::PowerOffTime));
    if (!time.isValid())
        return false;

    // Yesterday's date too: a time just before midnight passed while the date changed.
    for (const QDate day : {now.date().addDays(-1), now.date()}) {
        const QDateTime due(day, time);
        if (!due.isValid() || due <= previous || due > now || due.msecsTo(now) >= graceMs || m_firedFor == day)
            continue;
        m_firedFor = day;
        const QString failure = m_power.powerOff();
        if (!failure.isEmpty())
            qWarning().noquote() << "Power-off refused:" << failure;
        return true;
    }
    return false;
}

} // namespace kadrel
