#pragma once

// How often a page whose renderer ended under it (killed, crashed) is brought
// back: at most maxPerMinute times within any minute. Beyond that the
// renderer is taken to end for a reason a reload does not cure, and the page
// is left as it is until the next start or refresh.

#include <QtGlobal>

#include <deque>

namespace kadrel {

class Clock;

class RendererRestarts {
public:
    static constexpr int maxPerMinute = 3;

    explicit RendererRestarts(const Clock &clock) : m_clock(clock) {}

    // Whether the page may be loaded again now; a yes counts as a restart.
    bool allow();

private:
    const Clock &m_clock;
    std::deque<qint64> m_restartsMs; // monotonic moments of the restarts within the last minute
};

} // namespace kadrel
