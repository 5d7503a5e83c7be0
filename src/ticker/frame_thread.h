#pragma once

// The running string's frames, timed and sent from a thread of their own.
// The thread owns the frame target (for the ticker window: shared-memory
// buffers on an X connection of its own) and the frame timing (FramePacer,
// on the grid of the display's refresh); it places every frame from the
// motion timeline the engine last published, so nothing the UI thread does
// delays a frame. It reports back what it sent: the last frame and when each
// line was first seen.
//
// Every member function is called from the thread that made the object (the
// UI thread); the destructor stops the thread and waits for it, and the
// target is let go on the thread that used it.

#include "frame_pacer.h"
#include "late_frames.h"
#include "motion_timeline.h"

#include <QImage>
#include <QSize>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kadrel {

class Clock;
class FrameTarget;

class FrameThread {
public:
    // Made on the frame thread when it starts; none ends the thread (hasFailed()).
    using TargetFactory = std::function<std::unique_ptr<FrameTarget>()>;

    struct SentFrame {
        QImage strip; // null: only the background
        int leftPx = 0;
        qint64 momentUs = -1; // the refresh the frame was placed for; -1 before the first frame
        quint64 count = 0;    // frames sent so far
    };
    // Told of each frame sent, on the frame thread, when it has gone out (benchmarks).
    using FrameObserver = std::function<void(const SentFrame &frame)>;

    // clock: its monotonicUs() is read from the frame thread.
    FrameThread(const Clock &clock, TargetFactory openTarget, double refreshHz, FrameObserver observer = {});
    ~FrameThread();
    FrameThread(const FrameThread &) = delete;
    FrameThread &operator=(const FrameThread &) = delete;

    // The window's size, its background and where the strip's top lies; a change repaints the whole window.
    void setPicture(QSize windowSize, QRgb background, int stripTopPx);
    // The whole window sent again at the next refresh (a part of it was uncovered).
    void repaintAll();
    // Frames go out only while the window is shown.
    void setShowing(bool showing);
    void publish(std::shared_ptr<const MotionTimeline> timeline);

    // The target could not be had, or refused a picture: the thread has ended, nothing is sent.
    bool hasFailed() const;

    SentFrame lastFrame() const;
    // The frames that came late, over the last hour and since the last take.
    LateFrames::Span lateFramesLastHour() const;
    LateFrames::Span takeLateFrames();
    // When a frame first showed that line (monotonic µs of the clock), for the last few lines.
    std::optional<qint64> lineShownAtUs(quint64 line) const;

private:
    void run(const TargetFactory &openTarget);
    std::optional<qint64> shownAtLocked(quint64 line) const;

    const Clock &m_clock;
    const FrameObserver m_observer;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex:
    bool m_stopping = false;
    bool m_failed = false;
    bool m_showing = false;
    bool m_repaint = true;
    QSize m_size;
    QRgb m_background = 0;
    int m_stripTopPx = 0;
    std::shared_ptr<const MotionTimeline> m_timeline;
    SentFrame m_sent;
    struct Shown {
        quint64 line = 0;
        qint64 atUs = -1;
    };
    std::array<Shown, 4> m_shown{};
    size_t m_nextShown = 0;
    LateFrames m_late;

    FramePacer m_pacer;   // the frame thread's own
    std::thread m_thread; // last: started when everything else is made
};

} // namespace kadrel
