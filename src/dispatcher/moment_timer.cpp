#include "moment_timer.h"

#include "plan_date_time.h"

#include <algorithm>

namespace kadrel {

MomentTimer::MomentTimer(Clock &clock, const QString &name, Shot shot)
    : m_clock(clock), m_timer(clock.createTimer(name)), m_repeating(shot == Shot::Repeating)
{
    m_timer->setSingleShot(!m_repeating);
    m_timer->setCallback([this] { legEnded(); });
}

void MomentTimer::setCallback(std::function<void()> callback)
{
    m_callback = std::move(callback);
}

void MomentTimer::armAt(const QDateTime &moment)
{
    m_moment = moment;
    m_intervalMs = std::max<qint64>(1, millisecondsUntil(m_clock.now(), moment));
    armLeg(m_intervalMs);
}

void MomentTimer::armLeg(qint64 waitMs)
{
    // Short of the moment by 2 % of the wait and 20 ms: more than a wall clock drifts from the
    // timers; the last leg, at most 100 ms, carries a drift of a fraction of a millisecond.
    constexpr qint64 lastLegMs = 100;
    m_timer->start(waitMs > lastLegMs ? std::max(lastLegMs, waitMs - waitMs / 50 - 20) : waitMs);
}

void MomentTimer::legEnded()
{
    if (m_moment) {
        const qint64 restMs = millisecondsUntil(m_clock.now(), *m_moment);
        if (restMs > 0) {
            armLeg(restMs);
            return;
        }
    }
    // A repeating timer goes on as a plain period of the whole wait.
    m_moment.reset();
    if (m_repeating)
        m_timer->setIntervalMs(m_intervalMs);
    if (m_callback)
        m_callback();
}

void MomentTimer::armFor(qint64 intervalMs)
{
    m_moment.reset();
    m_intervalMs = std::max<qint64>(1, intervalMs);
    m_timer->start(m_intervalMs);
}

void MomentTimer::resume()
{
    if (!m_timer->isActive())
        m_timer->start(m_intervalMs);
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
