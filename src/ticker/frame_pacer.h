#pragma once

// The frames of the running string on a grid of the display's refresh. A
// frame is timed for a refresh and placed for it, so the timer's jitter does
// not show in the steps; a frame that comes late is placed for the refresh
// it is seen at, and the refreshes that went by meanwhile are skipped, not
// made up by a burst of frames. A frame that comes very late (the machine
// was suspended, frames were off) starts the grid anew at its own moment.
// Pure arithmetic on the moments it is given (monotonic µs of the Clock): no
// timer, no thread, no window.

#include <QtGlobal>

namespace kadrel {

class FramePacer {
public:
    static constexpr qint64 defaultPeriodUs = 16667; // 60 Hz, for a screen that reports no sensible rate
    // A frame later than this many periods starts a new grid.
    static constexpr int reanchorPeriods = 8;

    explicit FramePacer(qint64 periodUs = defaultPeriodUs);

    // The period of a display's refresh rate; outside 20..500 Hz the usual 60 Hz.
    static qint64 periodForRate(double hz);
    // The grid keeps its last refresh.
    void setRefreshRate(double hz) { m_periodUs = periodForRate(hz); }
    qint64 periodUs() const { return m_periodUs; }

    // A new grid whose next refresh is at nowUs.
    void anchor(qint64 nowUs);
    // The refresh the coming frame is timed for.
    qint64 dueUs() const { return m_dueUs; }

    // A frame woken at nowUs for dueUs(): the refresh it is seen at. Its own refresh when it is at
    // most half a period late (or early), else the refresh of the grid nearest to nowUs; a frame more
    // than reanchorPeriods late (or early: the clock went back) is seen at nowUs, where the next
    // frameSent() starts the grid anew.
    qint64 frameMomentUs(qint64 nowUs) const;
    // The frame placed for momentUs went out at nowUs: the next one is due a period after that
    // moment, or at the first refresh after nowUs when it went out so late that refreshes went by.
    void frameSent(qint64 momentUs, qint64 nowUs);

    // Refreshes skipped by late frames since the pacer was made.
    qint64 skippedRefreshes() const { return m_skipped; }

private:
    qint64 m_periodUs;
    qint64 m_dueUs = 0;
    qint64 m_skipped = 0;
};

} // namespace kadrel
