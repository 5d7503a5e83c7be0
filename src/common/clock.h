#pragma once

// Time is injected: everything that reads the time or arms a timer takes a
// Clock. Production uses WallClock (QTimer, precise); tests use
// SimulatedClock, which runs days of plan in milliseconds.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kadrel {

// A window timer: repeating by default (fires every interval until stopped),
// or one-shot. An interval below 1 ms is armed as 1 ms, so a started timer
// always fires.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void start(qint64 intervalMs) = 0;
    virtual void start() = 0; // with the current interval
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual qint64 intervalMs() const = 0;
    virtual void setIntervalMs(qint64 intervalMs) = 0; // re-arms an active timer
    virtual void setSingleShot(bool singleShot) = 0;
    virtual QString name() const = 0;
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

protected:
    void fire()
    {
        if (m_callback)
            m_callback();
    }

private:
    std::function<void()> m_callback;
};

class Clock : public QObject {
    Q_OBJECT
public:
    virtual QDateTime now() const = 0;       // local wall-clock time
    virtual qint64 monotonicMs() const = 0;  // never jumps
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
    std::unique_ptr<Timer> createTimer(const QString &name) override;

private:
    qint64 m_wallMinusMonotonic = 0;
};

} // namespace kadrel
