#pragma once

// One frame of the running string, the same for every driver: which refresh
// the frame is for (FramePacer, on the grid of the display's refresh), where
// the strip stands then (the motion timeline the engine published), whether
// that differs from what was last sent, the picture handed to a frame target,
// and a record of what went out — the last frame, when each line was first
// seen, the frames that came late. The frame thread runs it on its own X
// connection; the ticker window runs it from a Qt timer where no thread can
// serve it. Neither keeps a timing or placement rule of its own.
//
// step() and stage() are called from one thread at a time (the driver's); the
// record (lastFrame(), lineShownAtUs(), the late frames) may be read from any.

#include "frame_pacer.h"
#include "late_frames.h"
#include "motion_timeline.h"

#include <QImage>
#include <QSize>

#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace kadrel {

class Clock;
class FrameTarget;

class FrameCore {
public:
    // What every frame shows besides the strip: the window's size, what fills it around the strip
    // (premultiplied: transparent where the window is keyed) and the strip's top.
    struct Picture {
        QSize size;
        QRgb fill = 0;
        int stripTopPx = 0;
        bool operator==(const Picture &) const = default;
    };

    struct SentFrame {
        QImage strip; // null: only the fill
        int leftPx = 0;
        qint64 momentUs = -1; // the refresh the frame was placed for; -1 before the first frame
        quint64 count = 0;    // frames sent so far
    };

    // clock: its monotonicUs() is read by the driver's thread.
    FrameCore(const Clock &clock, double refreshHz);

    // Frames start (again): a new grid whose first refresh is now (the pause before is not counted late).
    void restart();
    void setRefreshRate(double hz) { m_pacer.setRefreshRate(hz); }
    qint64 periodUs() const { return m_pacer.periodUs(); }
    // The clock's monotonic µs.
    qint64 nowUs() const;
    // When the next frame is due (monotonic µs).
    qint64 dueUs() const { return m_pacer.dueUs(); }
    // The refresh a frame made at nowUs is seen at: for a frame woken by its driver's timer, the
    // refresh it was timed for (or the nearest one when it came late); an untimed one shows its own moment.
    qint64 frameMomentUs(qint64 nowUs, bool timed = true) const;

    // One frame, now: placed from the timeline for the refresh it meets, sent through the target when
    // it shows anything the last one did not (or repaint asks for the whole window), recorded. An untimed
    // frame (not woken for a refresh) is placed for its own moment and not counted late. False when the
    // target failed: nothing is sent through it any more.
    bool step(FrameTarget &target, const MotionTimeline &timeline, const Picture &picture, bool repaint,
              bool timed = true);
    // The timeline's strips handed to the target ahead of the frames that show them, once per timeline.
    void stage(FrameTarget &target, const std::shared_ptr<const MotionTimeline> &timeline, const Picture &picture);

    SentFrame lastFrame() const;
    // When a frame first showed that line (monotonic µs of the clock), for the last few lines.
    std::optional<qint64> lineShownAtUs(quint64 line) const;
    // The frames that came late, over the last hour and since the last take.
    LateFrames::Span lateFramesLastHour() const;
    LateFrames::Span takeLateFrames();
    // Frames stopped on purpose (nothing to show): the pause is not a late frame.
    void pause();

private:
    std::optional<qint64> shownAtLocked(quint64 line) const;

    const Clock &m_clock;
    FramePacer m_pacer;                             // the driver's thread only
    std::shared_ptr<const MotionTimeline> m_staged; // what stage() last handed over, and for which picture
    Picture m_stagedFor;

    mutable std::mutex m_mutex; // guards the record below
    SentFrame m_sent;
    struct Shown {
        quint64 line = 0;
        qint64 atUs = -1;
    };
    std::array<Shown, 4> m_shown{};
    size_t m_nextShown = 0;
    LateFrames m_late;
};

} // namespace kadrel
