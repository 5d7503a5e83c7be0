#include "moment_timer.h"

#include "plan_date_time.h"

#include <algorithm>

namespace kadrel {

MomentTimer::MomentTimer(Clock &clock, const QString &name, Shot shot)
    : m_clock(clock), m_timer(clock.createTimer(name))
{
    m_timer->setSingleShot(shot == Shot::Single);
    m_timer->setCallback([this] {
        // A repeating timer goes on as a plain period.
        m_moment.reset();
        if (m_callback)
            m_callback();
    });
}

void MomentTimer::setCallback(std::function<void()> callback)
{
    m_callback = std::move(callback);
}

void MomentTimer::armAt(const QDateTime &moment)
{
    m_moment = moment;
    m_timer->start(std::max<qint64>(1, millisecondsUntil(m_clock.now(), moment)));
}

void MomentTimer::armFor(qint64 intervalMs)
{
    m_moment.reset();
    m_timer->start(std::max<qint64>(1, intervalMs));
}

void MomentTimer::resume()
{
    if (!m_timer->isActive())
        m_timer->start();
}

void MomentTimer::stop()
{
    m_moment.reset();
    m_timer->stop();
}

void MomentTimer::followWallClock()
{
    if (m_timer->isActive() && m_moment)
        armAt(*m_moment);
}

} // namespace kadrel
