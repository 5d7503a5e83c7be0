// The string's late frames over the last hour: intervals between the frames
// that were due, on a period of 16,667 µs (60 Hz).

#include "ticker/late_frames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kadrel;

namespace {

constexpr qint64 periodUs = 16667;
constexpr qint64 minuteUs = 60'000'000;

// An interval is late from one and a half periods on, here 25000.5 µs, so 24000 passes and 25001
// misses one refresh. The count is the interval in periods, rounded, less one: 500000 / 16667 is
// just under 30 and gives 29, where cutting off the fraction would give 28.
TEST(LateFrames, CountsTheRefreshesMissedAndTheWorstIntervalOfTheLastHour)
{
    struct Case {
        const char *name;
        std::vector<qint64> framesUs; // moments of the frames; -1: frames paused
        // The hour is counted back from this moment, so the same stall at 100000 µs is gone at 61
        // minutes and still counts at 59.
        qint64 nowUs;
        qint64 missed;
        qint64 worstUs;
    };
    const Case cases[] = {
        {"on time", {0, periodUs, 2 * periodUs}, 2 * periodUs, 0, periodUs},
        {"a little late is not late", {0, 24000}, 24000, 0, 24000},
        {"just over one and a half periods", {0, 25001}, 25001, 1, 25001},
        {"a stall of half a second", {0, periodUs, periodUs + 500000}, minuteUs, 29, 500000},
        {"a pause is no interval", {0, -1, 10 * minuteUs}, 10 * minuteUs, 0, 0},
        {"the clock going back is no interval", {5 * periodUs, periodUs}, periodUs, 0, 0},
        {"late frames older than an hour are gone",
         {0, 100000, -1, 61 * minuteUs, 61 * minuteUs + periodUs},
         61 * minuteUs + periodUs,
         0,
         periodUs},
        {"within the hour they count",
         {0, 100000, -1, 59 * minuteUs, 59 * minuteUs + periodUs},
         59 * minuteUs + periodUs,
         5,
         100000},
    };
    for (const Case &c : cases) {
        LateFrames late;
        for (const qint64 atUs : c.framesUs) {
            // No row has a real moment below zero, so a negative value can stand for the pause.
            if (atUs < 0)
                late.pause();
            else
                late.frame(atUs, periodUs);
        }
        const LateFrames::Span hour = late.lastHour(c.nowUs);
        EXPECT_EQ(hour.missedRefreshes, c.missed) << c.name;
        EXPECT_EQ(hour.worstIntervalUs, c.worstUs) << c.name;
    }
}

// A take empties only its own count; the hour keeps the five refreshes missed. It does not break
// the chain of frames either: the next interval still runs from the frame before the take, which
// is why the worst one is a whole period and not 0.
TEST(LateFrames, ATakeTellsWhatCameSinceTheLastTakeOnly)
{
    LateFrames late;
    late.frame(0, periodUs);
    late.frame(100000, periodUs);
    EXPECT_EQ(late.take().missedRefreshes, 5);
    late.frame(100000 + periodUs, periodUs);
    const LateFrames::Span next = late.take();
    EXPECT_EQ(next.missedRefreshes, 0);
    EXPECT_EQ(next.worstIntervalUs, periodUs);
    EXPECT_EQ(late.lastHour(minuteUs).missedRefreshes, 5);
}

} // namespace
