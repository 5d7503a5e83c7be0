#include "clock.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace kadrel {

namespace {

constexpr qint64 maxQtIntervalMs = std::numeric_limits<int>::max();

// A QTimer that keeps an interval longer than QTimer can hold by re-arming
// itself in chunks until the whole interval has passed. A wait in
// microseconds goes to a timerfd of its own, made at its first such wait: the
// event loop wakes for it the moment it expires, where QTimer counts whole
// milliseconds.
class WallTimer : public Timer {
public:
    explicit WallTimer(const QString &name)
    {
        m_timer.setObjectName(name);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimeout(); });
    }
    ~WallTimer() override
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QString name() const override { return m_timer.objectName(); }

protected:
    void arm(qint64 intervalMs) override
    {
        disarmFd();
        m_elapsed.start();
        armChunk(intervalMs);
    }
    void disarm() override
    {
        m_timer.stop();
        disarmFd();
    }
    void armInUs(qint64 waitUs) override
    {
        m_timer.stop();
        if (!openFd()) {
            Timer::armInUs(waitUs);
            return;
        }
        itimerspec wait{};
        wait.it_value.tv_sec = time_t(waitUs / 1000000);
        wait.it_value.tv_nsec = long(waitUs % 1000000) * 1000;
        if (::timerfd_settime(m_fd, 0, &wait, nullptr) != 0)
            Timer::armInUs(waitUs);
    }

private:
    void armChunk(qint64 remainingMs) { m_timer.start(int(std::min(remainingMs, maxQtIntervalMs))); }
    void onTimeout()
    {
        const qint64 remaining = intervalMs() - m_elapsed.elapsed();
        if (remaining > 0 && intervalMs() > maxQtIntervalMs) {
            armChunk(remaining);
            return;
        }
        expired();
    }

    bool openFd()
    {
        if (m_fd >= 0)
            return true;
        m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_fd < 0)
            return false;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            // Nothing to read when the wait was re-armed or stopped after it expired.
            quint64 expirations = 0;
            if (::read(m_fd, &expirations, sizeof expirations) == sizeof expirations && expirations > 0)
                expired();
        });
        return true;
    }
    void disarmFd()
    {
        // Setting the time also clears an expiry not yet read.
        if (m_fd >= 0) {
            const itimerspec off{};
            ::timerfd_settime(m_fd, 0, &off, nullptr);
        }
    }

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

const QElapsedTimer &monotonicOrigin()
{
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin;
}

qint64 monotonicNowMs()
{
    return monotonicOrigin().elapsed();
}

} // namespace

WallClock::WallClock(QObject *parent)
{
    setParent(parent);
    m_wallMinusMonotonic = QDateTime::currentMSecsSinceEpoch() - monotonicNowMs();
    auto *watch = new QTimer(this);
    watch->setObjectName(QStringLiteral("wallClockWatch"));
    watch->setInterval(1000);
    connect(watch, &QTimer::timeout, this, [this] {
        const qint64 offset = QDateTime::currentMSecsSinceEpoch() - monotonicNowMs();
        if (std::abs(offset - m_wallMinusMonotonic) > 1000) {
            m_wallMinusMonotonic = offset;
            emit wallClockJumped();
        }
    });
    watch->start();
}

QDateTime WallClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 WallClock::monotonicMs() const
{
    return monotonicNowMs();
}

qint64 WallClock::monotonicUs() const
{
    return monotonicOrigin().nsecsElapsed() / 1000;
}

std::unique_ptr<Timer> WallClock::createTimer(const QString &name)
{
    return std::make_unique<WallTimer>(name);
}

} // namespace kadrel
