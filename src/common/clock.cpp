#include "clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace kadrel {

namespace {

constexpr qint64 maxQtIntervalMs = std::numeric_limits<int>::max();

// A QTimer that keeps an interval longer than QTimer can hold by re-arming
// itself in chunks until the whole interval has passed.
class WallTimer : public Timer {
public:
    explicit WallTimer(const QString &name)
    {
        m_timer.setObjectName(name);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimeout(); });
    }
    void start(qint64 intervalMs) override
    {
        m_intervalMs = std::max<qint64>(1, intervalMs);
        start();
    }
    void start() override
    {
        m_elapsed.start();
        m_active = true;
        armChunk(m_intervalMs);
    }
    void stop() override
    {
        m_active = false;
        m_timer.stop();
    }
    bool isActive() const override { return m_active; }
    qint64 intervalMs() const override { return m_intervalMs; }
    void setIntervalMs(qint64 intervalMs) override
    {
        m_intervalMs = std::max<qint64>(1, intervalMs);
        if (m_active)
            start();
    }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    QString name() const override { return m_timer.objectName(); }

private:
    void armChunk(qint64 remainingMs) { m_timer.start(int(std::min(remainingMs, maxQtIntervalMs))); }
    void onTimeout()
    {
        const qint64 remaining = m_intervalMs - m_elapsed.elapsed();
        if (remaining > 0 && m_intervalMs > maxQtIntervalMs) {
            armChunk(remaining);
            return;
        }
        if (m_singleShot)
            m_active = false;
        else
            start();
        fire();
    }

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    qint64 m_intervalMs = 1000;
    bool m_active = false;
    bool m_singleShot = false;
};

qint64 monotonicNowMs()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.elapsed();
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

std::unique_ptr<Timer> WallClock::createTimer(const QString &name)
{
    return std::make_unique<WallTimer>(name);
}

} // namespace kadrel
