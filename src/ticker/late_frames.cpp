/*
 * Measures the interval between successive frames and adds it to two tallies, one per minute and
 * one since the last take. The minutes form a ring that needs no clearing by a timer, as each slot
 * carries its minute's index.
 */
#include "late_frames.h"

#include <algorithm>
#include <initializer_list>

namespace kadrel {

namespace {

constexpr qint64 minuteUs = 60'000'000;

qint64 minuteOf(qint64 us)
{
    // Rounds down below zero too: -1 µs is minute -1, not 0.
    return us >= 0 ? us / minuteUs : (us - minuteUs + 1) / minuteUs;
}

} // namespace

void LateFrames::frame(qint64 atUs, qint64 periodUs)
{
    const qint64 lastUs = std::exchange(m_lastUs, atUs);
    if (lastUs < 0 || atUs < lastUs || periodUs <= 0)
        return;
    const qint64 intervalUs = atUs - lastUs;
    const qint64 index = minuteOf(atUs);
    // Minute 75 takes slot 15 over from minute 15.
    Minute &minute = m_minutes[size_t(index % qint64(m_minutes.size()))];
    if (minute.index != index)
        minute = {index, {}};
    // With a 20000 µs period, 30000 is not late, 35000 misses one refresh and 50000 two.
    const qint64 missed = 2 * intervalUs > 3 * periodUs ? (intervalUs + periodUs / 2) / periodUs - 1 : 0;
    for (Span *span : {&minute.span, &m_untaken}) {
        span->worstIntervalUs = std::max(span->worstIntervalUs, intervalUs);
        span->missedRefreshes += missed;
    }
}

LateFrames::Span LateFrames::since(qint64 firstMinute, qint64 nowMinute) const
{
    Span total;
    for (const Minute &minute : m_minutes)
        if (minute.index >= firstMinute && minute.index <= nowMinute) {
            total.missedRefreshes += minute.span.missedRefreshes;
            total.worstIntervalUs = std::max(total.worstIntervalUs, minute.span.worstIntervalUs);
        }
    return total;
}

LateFrames::Span LateFrames::lastHour(qint64 nowUs) const
{
    const qint64 now = minuteOf(nowUs);
    return since(now - qint64(m_minutes.size()) + 1, now);
}

} // namespace kadrel
