/*
 * Allows restarts over a sliding minute: after three at 0, 10 and 20 s, a fourth is refused until
 * 60 s, when the first drops out.
 */
#include "renderer_restarts.h"

#include "common/clock.h"

namespace kadrel {

bool RendererRestarts::allow()
{
    constexpr qint64 minuteMs = 60'000;
    const qint64 nowMs = m_clock.monotonicMs();
    while (!m_restartsMs.empty() && nowMs - m_restartsMs.front() >= minuteMs)
        m_restartsMs.pop_front();
    if (m_restartsMs.size() >= maxPerMinute)
        return false;
    m_restartsMs.push_back(nowMs);
    return true;
}

} // namespace kadrel
