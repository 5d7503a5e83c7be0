#pragma once

// A timer armed either for a wall-clock moment or for a plain period. The
// wait for a moment is its real distance (a moment already past fires after
// 1 ms, a wait is never 0), and the moment is kept: when the wall clock jumps,
// followWallClock() re-arms the wait from the clock, so the moment is neither
// missed nor reached twice. A long wait is slept in legs, each ending a
// little short and the rest measured again on the wall clock: a wall clock
// that runs faster or slower than the timers (slewed by NTP, corrected after
// the machine was paused) does not make the moment late or early by its
// drift over the whole wait.

#include "common/clock.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace kadrel {

enum class Shot { Repeating, Single };

class MomentTimer {
public:
    MomentTimer(Clock &clock, const QString &name, Shot shot);

    void setCallback(std::function<void()> callback);
    void armAt(const QDateTime &moment);
    void armFor(qint64 intervalMs); // a period, not tied to the wall clock
    void resume();                  // arms with the last interval unless already armed
    void stop();
    bool isActive() const { return m_timer->isActive(); }
    qint64 intervalMs() const { return m_intervalMs; } // the whole wait, not the leg under way
    std::optional<QDateTime> moment() const { return m_moment; }
    QString name() const { return m_timer->name(); }
    void followWallClock();

private:
    void armLeg(qint64 waitMs);
    void legEnded();

    Clock &m_clock;
    std::unique_ptr<Timer> m_timer;
    std::function<void()> m_callback;
    std::optional<QDateTime> m_moment;
    qint64 m_intervalMs = 1000;
    bool m_repeating = false;
};

} // namespace kadrel
