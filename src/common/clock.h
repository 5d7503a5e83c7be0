#pragma once

// Time is injected: everything that reads the time or arms a timer takes a
// Clock. Production uses WallClock (QTimer, precise); tests use
// SimulatedClock, which runs days of plan in milliseconds.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>

namespace kadrel {

// A window timer: repeating by default (fires every interval until stopped),
// or one-shot. An interval below 1 ms is armed as 1 ms, so a started timer
// always fires. The contract lives here once; a clock's timer only arms and
// disarms its own wait and calls expired() when the wait is over, so the wall
// clock and the simulated clock behave alike.
class Timer {
public:
    virtual ~Timer() = default;
    void start(qint64 intervalMs)
    {
        m_intervalMs = std::max<qint64>(1, intervalMs);
        start();
    }
    void start() // with the current interval
    {
        m_active = true;
        arm(m_intervalMs);
    }
    void stop()
    {
        m_active = false;
        disarm();
    }
    bool isActive() const { return m_active; }
    qint64 intervalMs() const { return m_intervalMs; }
    void setIntervalMs(qint64 intervalMs) // re-arms an active timer
    {
        m_intervalMs = std::max<qint64>(1, intervalMs);
        if (m_active)
            start();
    }
    // A single-shot timer's wait given in microseconds: as exact as the clock can wait (the wall
    // clock to the microsecond, where milliseconds would make a frame's moment jitter).
    void startOnceInUs(qint64 waitUs)
    {
        m_singleShot = true;
        m_active = true;
        armInUs(std::max<qint64>(1, waitUs));
    }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    virtual QString name() const = 0;
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

protected:
    // Starts the clock's own wait of intervalMs (>= 1), replacing any armed one.
    virtual void arm(qint64 intervalMs) = 0;
    virtual void disarm() = 0;
    // The same for a wait in microseconds (>= 1); a clock that counts milliseconds rounds up.
    virtual void armInUs(qint64 waitUs) { arm((waitUs + 999) / 1000); }
    // The armed wait is over: a repeating timer is re-armed first, then the callback runs.
    void expired()
    {
        if (m_singleShot)
            m_active = false;
        else
            start();
        if (m_callback)
            m_callback();
    }

private:
    std::function<void()> m_callback;
    qint64 m_intervalMs = 1000;
    bool m_active = false;
    bool m_singleShot = false;
};

class Clock : public QObject {
    Q_OBJECT
public:
    virtual QDateTime now() const = 0;      // local wall-clock time
    virtual qint64 monotonicMs() const = 0; // never jumps
    // The same clock to the microsecond, where the clock has that resolution.
    virtual qint64 monotonicUs() const { return monotonicMs() * 1000; }
    virtual std::unique_ptr<Timer> createTimer(const QString &name) = 0;

signals:
    // The wall clock moved against the monotonic clock (NTP, manual change,
    // suspend). Armed waits computed from the wall clock need re-arming.
    void wallClockJumped();
};

class WallClock : public Clock {
    Q_OBJECT
public:
    explicit WallClock(QObject *parent = nullptr);
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    qint64 monotonicUs() const override;
    std::unique_ptr<Timer> createTimer(const QString &name) override;

private:
    qint64 m_wallMinusMonotonic = 0;
};

} // namespace kadrel
