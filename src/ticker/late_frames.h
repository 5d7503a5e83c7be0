#pragma once

// The string's late frames over the last hour, for the log and the screen's
// status: a frame is late when it came more than one and a half refresh
// periods after the frame before it, and it counts the refreshes it missed.
// The moments are monotonic µs of the frames' own clock; pure arithmetic, no
// clock, thread or timer.

#include "outputs/running_string.h"

#include <QtGlobal>

#include <array>
#include <utility>

namespace kadrel {

class LateFrames {
public:
    using Span = LateFrameCount;

    // A frame that was due went out at atUs; periodUs is the display's refresh period.
    void frame(qint64 atUs, qint64 periodUs);
    // Frames stopped on purpose (the window hidden, nothing to draw): the next frame starts afresh.
    void pause() { m_lastUs = -1; }

    Span lastHour(qint64 nowUs) const;
    // What came since the last take (for the log, which tells it at most once a minute).
    Span take() { return std::exchange(m_untaken, Span{}); }

private:
    struct Minute {
        qint64 index = -1; // minutes since the clock's zero
        Span span;
    };
    Span since(qint64 firstMinute, qint64 nowMinute) const;

    std::array<Minute, 60> m_minutes{};
    Span m_untaken;
    qint64 m_lastUs = -1;
};

} // namespace kadrel
