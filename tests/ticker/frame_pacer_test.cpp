// The frame pacer without a window: the refresh grid, late frames that skip
// refreshes, and a grid started anew.

#include "ticker/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kadrel;

namespace {

constexpr qint64 periodUs = 10000; // 100 Hz, round numbers

// wokenUs and sentUs go into the pacer, momentUs and nextDueUs must come out. The frames of a case
// share one pacer, so a row depends on the grid the row before it left.
struct Frame {
    qint64 wokenUs;  // when the frame's timer woke it
    qint64 sentUs;   // when it went out
    qint64 momentUs; // the refresh it is placed for
    qint64 nextDueUs;
};

struct Case {
    const char *name;
    std::vector<Frame> frames; // from a grid anchored at 0
    qint64 skipped;
};

// With refreshes at 0, 10000, 20000 and so on, a frame placed for 0 but sent at 34000 has let
// 10000, 20000 and 30000 pass: three skipped, the next due at 40000. Refreshes gone before the
// frame woke are not counted, as the row woken at 26000 shows. A new grid starts at the waking
// moment itself, so after 123456 the next refresh is 133456, not a multiple of the period.
const Case cases[] = {
    {"OnTimeFramesFollowTheGrid", {{0, 300, 0, 10000}, {10200, 10500, 10000, 20000}, {19900, 20100, 20000, 30000}}, 0},
    {"AFrameLessThanHalfAPeriodLateKeepsItsRefresh", {{4900, 5000, 0, 10000}}, 0},
    {"AFrameMoreThanHalfAPeriodLateIsPlacedForTheNearestRefresh", {{5100, 5200, 10000, 20000}}, 0},
    {"AFrameSentAfterRefreshesWentBySkipsThem", {{200, 34000, 0, 40000}}, 3},
    {"ALateFrameSkipsToTheRefreshAfterItWentOut", {{26000, 27000, 30000, 40000}, {40100, 40200, 40000, 50000}}, 0},
    {"AFrameLongAfterItsRefreshStartsANewGrid",
     {{123456, 123500, 123456, 133456}, {133500, 133600, 133456, 143456}},
     0},
    {"AClockThatWentBackStartsANewGrid", {{0, 100, 0, 10000}, {-500000, -499900, -500000, -490000}}, 0},
    {"AFrameWokenALittleEarlyIsPlacedForItsOwnRefresh", {{0, 100, 0, 10000}, {9000, 9100, 10000, 20000}}, 0},
};

class PacerTest : public testing::TestWithParam<Case> {};

TEST_P(PacerTest, PlacesEachFrameForItsRefreshAndTimesTheNext)
{
    FramePacer pacer(periodUs);
    pacer.anchor(0);
    for (const Frame &frame : GetParam().frames) {
        SCOPED_TRACE(frame.wokenUs);
        const qint64 momentUs = pacer.frameMomentUs(frame.wokenUs);
        EXPECT_EQ(momentUs, frame.momentUs);
        pacer.frameSent(momentUs, frame.sentUs);
        EXPECT_EQ(pacer.dueUs(), frame.nextDueUs);
    }
    EXPECT_EQ(pacer.skippedRefreshes(), GetParam().skipped);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PacerTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(FramePacer, TakesTheDisplaysRateWithinSensibleBoundsElseSixtyHertz)
{
    // The period is a million microseconds divided by the rate, in whole microseconds: 1000000 /
    // 144 = 6944.4 gives 6944.
    EXPECT_EQ(FramePacer::periodForRate(50), 20000);
    EXPECT_EQ(FramePacer::periodForRate(144), 6944);
    EXPECT_EQ(FramePacer::periodForRate(0), FramePacer::defaultPeriodUs);
    EXPECT_EQ(FramePacer::periodForRate(10000), FramePacer::defaultPeriodUs);
}

} // namespace
