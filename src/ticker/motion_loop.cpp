#include "motion_loop.h"

#include "common/clock.h"

#include <algorithm>

namespace kadrel {

MotionLoop::MotionLoop(Clock &clock, Steps steps)
    : m_clock(clock), m_steps(std::move(steps)), m_timer(clock.createTimer(QStringLiteral("RunStringLoop")))
{
    m_timer->setSingleShot(true);
    m_timer->setCallback([this] { runDue(m_clock.monotonicUs()); });
}

MotionLoop::~MotionLoop() = default;

bool MotionLoop::start()
{
    const bool wasActive = m_active;
    m_active = true;
    m_generation += 1;
    m_holding = false;
    m_checkRunning = false;
    m_dueUs = m_lastMoveUs = m_clock.monotonicUs();
    return wasActive;
}

bool MotionLoop::stop()
{
    const bool wasActive = m_active;
    m_active = false;
    m_generation += 1;
    m_timer->stop();
    return wasActive;
}

void MotionLoop::advanceTo(qint64 nowUs, qint64 pullPeriodUs)
{
    m_lastPullUs = nowUs;
    m_pullPeriodUs = std::max<qint64>(0, pullPeriodUs);
    runDue(nowUs);
}

void MotionLoop::endPulls()
{
    if (m_lastPullUs < 0)
        return;
    m_lastPullUs = -1;
    if (m_active)
        armTimer();
}

void MotionLoop::runDue(qint64 nowUs)
{
    if (!m_active)
        return;
    const quint64 generation = m_generation;
    const auto current = [&] { return m_active && m_generation == generation; };
    bool movedAny = false;
    if (nowUs - m_dueUs > m_maxCatchUpUs) {
        m_dueUs = nowUs;
        movedAny = true; // a new plan: the string resumes from where it stood
    }
    while (current() && m_dueUs <= nowUs) {
        if (!m_holding) {
            // The running flag is checked at the end of every iteration, that is, before the next one.
            if (m_checkRunning && !m_steps.keepsRunning()) {
                m_steps.end();
                break;
            }
            m_checkRunning = true;
            const std::optional<qint64> holdUs = m_steps.iterate();
            if (!current())
                break;
            if (holdUs) {
                m_holding = true;
                m_dueUs += *holdUs;
                continue;
            }
        }
        m_steps.move();
        m_lastMoveUs = m_dueUs;
        movedAny = true;
        m_holding = false;
        m_dueUs += m_steps.pauseUs();
    }
    const bool goesOn = current();
    if (goesOn)
        armTimer();
    if (movedAny)
        m_steps.moved(goesOn);
}

void MotionLoop::armTimer()
{
    const qint64 nowUs = m_clock.monotonicUs();
    qint64 waitUs = std::max<qint64>(0, m_dueUs - nowUs);
    if (m_lastPullUs >= 0 && nowUs - m_lastPullUs < framePullWindowUs + m_pullPeriodUs) {
        // Standing in: an armed wait with half of it still ahead beyond the next pull is left as it
        // is, so frames do not re-arm the timer each time.
        if (m_timer->isActive() && m_timerDueUs - nowUs >= m_pullPeriodUs + fallbackTimerUs / 2)
            return;
        waitUs = std::max(waitUs, m_pullPeriodUs + fallbackTimerUs);
    }
    m_timerDueUs = nowUs + waitUs;
    m_timer->start((waitUs + 999) / 1000);
}

} // namespace kadrel
