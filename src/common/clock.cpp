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
    QString name() const override { return m_timer.objectName(); }

protected:
    void arm(qint64 intervalMs) override
    {
        m_elapsed.start();
        armChunk(intervalMs);
    }
    void disarm() override { m_timer.stop(); }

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

    QTimer m_timer;
    QElapsedTimer m_elapsed;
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
