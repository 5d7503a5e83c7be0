#pragma once

// The running string's frames, timed and sent from a thread of their own.
// The thread owns the frame target (for the ticker window: shared-memory
// buffers on an X connection of its own) and steps the frame core (timing on
// the grid of the display's refresh, placement from the motion timeline the
// engine last published), so nothing the UI thread does delays a frame. The
// core's record tells what it sent: the last frame, when each line was first
// seen, the late frames.
//
// Every member function is called from the thread that made the object (the
// UI thread); the destructor stops the thread and waits for it, and the
// target is let go on the thread that used it.

#include "frame_core.h"
#include "motion_timeline.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kadrel {

class Clock;
class FrameTarget;

class FrameThread {
public:
    // Made on the frame thread when it starts; none ends the thread (hasFailed()).
    using TargetFactory = std::function<std::unique_ptr<FrameTarget>()>;
    using SentFrame = FrameCore::SentFrame;
    using Picture = FrameCore::Picture;
    // Told of each frame sent, on the frame thread, when it has gone out (benchmarks).
    using FrameObserver = std::function<void(const SentFrame &frame)>;

    // clock: its monotonicUs() is read from the frame thread.
    FrameThread(const Clock &clock, TargetFactory openTarget, double refreshHz, FrameObserver observer = {});
    ~FrameThread();
    FrameThread(const FrameThread &) = delete;
    FrameThread &operator=(const FrameThread &) = delete;

    // The window's size, its fill and where the strip's top lies; a change repaints the whole window.
    void setPicture(const Picture &picture);
    // The whole window sent again at the next refresh (a part of it was uncovered).
    void repaintAll();
    // Frames go out only while the window is shown.
    void setShowing(bool showing);
    void publish(std::shared_ptr<const MotionTimeline> timeline);

    // The target could not be had, or refused a picture: the thread has ended, nothing is sent.
    bool hasFailed() const;

    // What the frames sent so far tell (the last one, the lines shown, the late ones).
    const FrameCore &record() const { return m_core; }
    FrameCore &record() { return m_core; }

private:
    void run(const TargetFactory &openTarget);

    const FrameObserver m_observer;
    FrameCore m_core; // stepped on the frame thread; its record read from any
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex:
    bool m_stopping = false;
    bool m_failed = false;
    bool m_showing = false;
    bool m_repaint = true;
    Picture m_picture;
    std::shared_ptr<const MotionTimeline> m_timeline;

    std::thread m_thread; // last: started when everything else is made
};

} // namespace kadrel
