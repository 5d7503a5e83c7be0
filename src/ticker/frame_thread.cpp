#include "frame_thread.h"

#include "platform/frame_target.h"

#include <algorithm>
#include <cerrno>
#include <utility>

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
    : m_observer(std::move(observer)), m_core(clock, refreshHz),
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

void FrameThread::setPicture(const Picture &picture)
{
    {
        const std::lock_guard lock(m_mutex);
        if (picture == m_picture)
            return;
        m_picture = picture;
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
    const auto ready = [this] { return m_stopping || (m_showing && m_timeline && !m_picture.size.isEmpty()); };
    bool idle = true;
    while (!m_stopping) {
        if (!ready()) {
            m_core.pause();
            m_wake.wait(lock, ready);
            idle = true;
            continue;
        }
        if (idle) {
            // Frames start again: a new grid from now.
            m_core.restart();
            idle = false;
        }
        // Asleep until the refresh the frame is timed for, a plain sleep without the lock (one system
        // call, where a timed wait on the condition takes two); a stop is seen when it ends, within a
        // refresh period.
        if (const qint64 waitUs = m_core.dueUs() - m_core.nowUs(); waitUs > 0) {
            lock.unlock();
            sleepUs(std::min(waitUs, maxSleepUs));
            lock.lock();
            continue;
        }
        if (!ready())
            continue;
        const std::shared_ptr<const MotionTimeline> timeline = m_timeline;
        const Picture picture = m_picture;
        const bool repaint = std::exchange(m_repaint, false);
        lock.unlock();

        const quint64 before = m_core.lastFrame().count;
        const bool sent = m_core.step(*target, *timeline, picture, repaint);
        if (sent && m_observer) {
            if (const SentFrame frame = m_core.lastFrame(); frame.count != before)
                m_observer(frame);
        }
        if (sent)
            m_core.stage(*target, timeline, picture);

        lock.lock();
        if (!sent) {
            m_failed = true;
            break;
        }
    }
    lock.unlock();
    target.reset();
}

} // namespace kadrel
