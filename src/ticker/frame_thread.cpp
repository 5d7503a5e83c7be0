#include "frame_thread.h"

#include "common/clock.h"
#include "platform/frame_target.h"

#include <algorithm>
#include <cerrno>

#include <pthread.h>
#include <time.h>

namespace kadrel {

namespace {

// A sleep is cut into pieces no longer than this, so a stop is never kept waiting long.
constexpr qint64 maxSleepUs = 50000;

void sleepUs(qint64 us)
{
    timespec span{time_t(us / 1000000), long(us % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &span, &span) == EINTR) {
    }
}

} // namespace

FrameThread::FrameThread(const Clock &clock, TargetFactory openTarget, double refreshHz, FrameObserver observer)
    : m_clock(clock), m_observer(std::move(observer)), m_pacer(FramePacer::periodForRate(refreshHz)),
      m_thread([this, openTarget = std::move(openTarget)] { run(openTarget); })
{
}

FrameThread::~FrameThread()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FrameThread::setPicture(QSize windowSize, QRgb background, int stripTopPx)
{
    {
        const std::lock_guard lock(m_mutex);
        if (windowSize == m_size && background == m_background && stripTopPx == m_stripTopPx)
            return;
        m_size = windowSize;
        m_background = background;
        m_stripTopPx = stripTopPx;
        m_repaint = true;
    }
    // A thread that waits for a window with an area (one set 0 wide) is woken when it has one again.
    m_wake.notify_all();
}

void FrameThread::repaintAll()
{
    const std::lock_guard lock(m_mutex);
    m_repaint = true;
}

void FrameThread::setShowing(bool showing)
{
    {
        const std::lock_guard lock(m_mutex);
        if (showing == m_showing)
            return;
        m_showing = showing;
        m_repaint = true;
    }
    m_wake.notify_all();
}

void FrameThread::publish(std::shared_ptr<const MotionTimeline> timeline)
{
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        first = !m_timeline;
        m_timeline = std::move(timeline);
    }
    // A thread that sends frames finds the new one at its next frame; only one waiting for a first is woken.
    if (first)
        m_wake.notify_all();
}

bool FrameThread::hasFailed() const
{
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

FrameThread::SentFrame FrameThread::lastFrame() const
{
    const std::lock_guard lock(m_mutex);
    return m_sent;
}

std::optional<qint64> FrameThread::lineShownAtUs(quint64 line) const
{
    const std::lock_guard lock(m_mutex);
    return shownAtLocked(line);
}

LateFrames::Span FrameThread::lateFramesLastHour() const
{
    const std::lock_guard lock(m_mutex);
    return m_late.lastHour(m_clock.monotonicUs());
}

LateFrames::Span FrameThread::takeLateFrames()
{
    const std::lock_guard lock(m_mutex);
    return m_late.take();
}

std::optional<qint64> FrameThread::shownAtLocked(quint64 line) const
{
    for (const Shown &shown : m_shown)
        if (shown.atUs >= 0 && shown.line == line)
            return shown.atUs;
    return std::nullopt;
}

void FrameThread::run(const TargetFactory &openTarget)
{
    // Named, so top -H, perf and gdb tell it from the others.
    pthread_setname_np(pthread_self(), "kadrel-frames");
    std::unique_ptr<FrameTarget> target = openTarget ? openTarget() : nullptr;
    std::unique_lock lock(m_mutex);
    if (!target) {
        m_failed = true;
        return;
    }
    const auto ready = [this] { return m_stopping || (m_showing && m_timeline && !m_size.isEmpty()); };
    bool idle = true;
    std::shared_ptr<const MotionTimeline> staged; // the timeline whose strips were last handed to the target
    while (!m_stopping) {
        if (!ready()) {
            m_late.pause();
            m_wake.wait(lock, ready);
            idle = true;
            continue;
        }
        if (idle) {
            // Frames start again: a new grid from now.
            m_pacer.anchor(m_clock.monotonicUs());
            idle = false;
        }
        // Asleep until the refresh the frame is timed for, a plain sleep without the lock (one system
        // call, where a timed wait on the condition takes two); a stop is seen when it ends, within a
        // refresh period.
        if (const qint64 waitUs = m_pacer.dueUs() - m_clock.monotonicUs(); waitUs > 0) {
            lock.unlock();
            sleepUs(std::min(waitUs, maxSleepUs));
            lock.lock();
            continue;
        }
        if (!ready())
            continue;
        const std::shared_ptr<const MotionTimeline> timeline = m_timeline;
        const QSize size = m_size;
        const QRgb background = m_background;
        const QPoint stripAt(0, m_stripTopPx);
        const bool repaint = m_repaint;
        const qint64 lastKey = m_sent.strip.cacheKey();
        const int lastLeftPx = m_sent.leftPx;
        m_repaint = false;
        lock.unlock();

        qint64 momentUs = m_pacer.frameMomentUs(m_clock.monotonicUs());
        StripPlacement placement = timeline->placementAt(momentUs);
        const auto stripOf = [&](const StripPlacement &p) {
            return p.strip >= 0 ? timeline->strips[size_t(p.strip)] : TimelineStrip{};
        };
        // A frame that shows what the last one showed is not sent again (a halt, a cleared strip).
        const bool sent = repaint || stripOf(placement).image.cacheKey() != lastKey || placement.leftPx != lastLeftPx;
        bool failed = false;
        if (sent) {
            // The buffer first (it may wait for the X server), then the place for the refresh the frame meets.
            failed = !target->prepare(size);
            momentUs = std::max(momentUs, m_pacer.frameMomentUs(m_clock.monotonicUs()));
            placement = timeline->placementAt(momentUs);
            // The whole window, strip and background: a frame never depends on the one before it.
            if (!failed)
                target->paint(QRect(QPoint(0, 0), size), stripOf(placement).image,
                              stripAt + QPoint(placement.leftPx, 0), background);
        }

        lock.lock();
        if (failed) {
            m_failed = true;
            break;
        }
        if (sent) {
            const TimelineStrip strip = stripOf(placement);
            m_sent = {strip.image, placement.leftPx, momentUs, m_sent.count + 1};
            if (strip.line != 0 && !shownAtLocked(strip.line)) {
                m_shown[m_nextShown] = {strip.line, momentUs};
                m_nextShown = (m_nextShown + 1) % m_shown.size();
            }
        }
        const qint64 doneUs = m_clock.monotonicUs();
        m_pacer.frameSent(momentUs, doneUs);
        m_late.frame(doneUs, m_pacer.periodUs());
        if (sent && m_observer) {
            const SentFrame frame = m_sent;
            lock.unlock();
            m_observer(frame);
            lock.lock();
        }
        if (timeline != staged) {
            // The next line's strip made ready between frames, not in the frame that brings it.
            staged = timeline;
            lock.unlock();
            for (const TimelineStrip &strip : timeline->strips)
                target->stage(QRect(QPoint(0, 0), size), strip.image, stripAt.y(), background);
            lock.lock();
        }
    }
    lock.unlock();
    target.reset();
}

} // namespace kadrel
