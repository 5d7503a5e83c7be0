/*
 * Keeps a wall clock and a monotonic count that move only through calls, and fires timers from
 * inside advance(). Wall time is the monotonic count plus an offset; timers are armed on the
 * monotonic count alone, so moving the wall clock leaves their due moments as they are. Clock and
 * timers point at each other, and whichever goes first detaches itself from the other.
 */
#include "simulated_clock.h"

#include <algorithm>

namespace kadrel {

class SimulatedTimer : public Timer {
public:
    SimulatedTimer(SimulatedClock *clock, QString name) : m_clock(clock), m_name(std::move(name))
    {
        m_clock->m_timers.push_back(this);
    }
    ~SimulatedTimer() override
    {
        if (m_clock) {
            m_clock->disarm(this);
            std::erase(m_clock->m_timers, this);
        }
    }
    QString name() const override { return m_name; }

    void trigger() { expired(); }
    SimulatedClock *m_clock;

protected:
    void arm(qint64 intervalMs) override
    {
        if (m_clock)
            m_clock->arm(this, m_clock->m_monotonicMs + intervalMs);
    }
    void disarm() override
    {
        if (m_clock)
            m_clock->disarm(this);
    }

private:
    QString m_name;
};

SimulatedClock::SimulatedClock(const QDateTime &start, QObject *parent)
{
    setParent(parent);
    m_wallEpochAtZero = start.toMSecsSinceEpoch();
}

SimulatedClock::~SimulatedClock()
{
    // A timer may outlive the clock, since its creator owns it; with a null clock its arm, disarm
    // and destructor do nothing.
    for (SimulatedTimer *timer : m_timers)
        timer->m_clock = nullptr;
}

QDateTime SimulatedClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_wallEpochAtZero + m_monotonicMs);
}

std::unique_ptr<Timer> SimulatedClock::createTimer(const QString &name)
{
    return std::make_unique<SimulatedTimer>(this, name);
}

void SimulatedClock::arm(SimulatedTimer *timer, qint64 dueMs)
{
    // A timer has at most one entry. Arming it again takes a new sequence number, which puts it
    // behind others due at the same moment.
    disarm(timer);
    m_armed.push_back({timer, dueMs, m_sequence++});
}

void SimulatedClock::disarm(SimulatedTimer *timer)
{
    std::erase_if(m_armed, [timer](const Armed &a) { return a.timer == timer; });
}

qint64 SimulatedClock::nextDueMs() const
{
    qint64 best = -1;
    for (const Armed &a : m_armed)
        if (best < 0 || a.dueMs < best)
            best = a.dueMs;
    return best;
}

void SimulatedClock::advance(qint64 ms)
{
    // A negative step counts as 0: time stays, but timers already due still fire.
    const qint64 target = m_monotonicMs + std::max<qint64>(0, ms);
    for (;;) {
        // The earliest is looked up afresh each round, because a firing may arm or disarm timers.
        // One that re-arms itself for 100 ms fires at 100 and 200 during advance(250) from 0.
        auto next = std::min_element(m_armed.begin(), m_armed.end(), [](const Armed &a, const Armed &b) {
            return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.sequence < b.sequence;
        });
        if (next == m_armed.end() || next->dueMs > target)
            break;
        SimulatedTimer *timer = next->timer;
        // A timer armed with a negative interval is due in the past; the maximum keeps time from
        // running back.
        m_monotonicMs = std::max(m_monotonicMs.load(), next->dueMs);
        // The entry goes before the firing, so that arming the timer again from its own expiry is
        // not undone; next is invalid from here on.
        m_armed.erase(next);
        timer->trigger();
    }
    m_monotonicMs = target;
}

void SimulatedClock::advanceTo(const QDateTime &moment)
{
    advance(moment.toMSecsSinceEpoch() - now().toMSecsSinceEpoch());
}

void SimulatedClock::jumpWall(qint64 deltaMs)
{
    m_wallEpochAtZero += deltaMs;
    emit wallClockJumped();
}

void SimulatedClock::setNow(const QDateTime &moment)
{
    // now() adds the monotonic count back, so it gives exactly this moment.
    m_wallEpochAtZero = moment.toMSecsSinceEpoch() - m_monotonicMs;
}

} // namespace kadrel
