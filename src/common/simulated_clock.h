#pragma once

#include "clock.h"

#include <atomic>
#include <map>
#include <vector>

namespace kadrel {

// A clock whose time moves only when told. Timers fire in due order while
// advance() runs; each firing sees now() equal to its due moment. Its time
// may be read from another thread; everything else is the UI thread's.
class SimulatedClock : public Clock {
    Q_OBJECT
public:
    explicit SimulatedClock(const QDateTime &start, QObject *parent = nullptr);
    ~SimulatedClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_monotonicMs; }
    std::unique_ptr<Timer> createTimer(const QString &name) override;

    void advance(qint64 ms); // runs due timers on the way
    void advanceTo(const QDateTime &moment);
    void jumpWall(qint64 deltaMs);        // moves the wall clock alone, then emits wallClockJumped
    void setNow(const QDateTime &moment); // moves the wall clock alone, without a signal (for set-up)
    qint64 nextDueMs() const;             // monotonic due moment of the next timer, or -1

private:
    friend class SimulatedTimer;
    struct Armed {
        class SimulatedTimer *timer;
        qint64 dueMs;
        quint64 sequence;
    };
    void arm(class SimulatedTimer *timer, qint64 dueMs);
    void disarm(class SimulatedTimer *timer);
    std::vector<Armed> m_armed;
    std::vector<class SimulatedTimer *> m_timers;
    std::atomic<qint64> m_monotonicMs = 0; // also read by a frame thread
    qint64 m_wallEpochAtZero = 0;
    quint64 m_sequence = 0;
};

} // namespace kadrel
