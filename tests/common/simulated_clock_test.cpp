/*
 * Moves a SimulatedClock by hand and checks when its timers fire and how wall time parts from
 * monotonic time. The callbacks read clock.now(), so they record the moment at which a timer
 * fired, not the end of the advance.
 */
#include "common/simulated_clock.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;

TEST(SimulatedClock, FiresTimersInDueOrderAtTheirMoments)
{
    SimulatedClock clock(test::at("13.10.2010 12:00:00"));
    std::vector<QString> fired;
    auto a = clock.createTimer("a");
    auto b = clock.createTimer("b");
    a->setSingleShot(true);
    a->setCallback([&] { fired.push_back("a " + clock.now().toString("hh:mm:ss.zzz")); });
    b->setCallback([&] { fired.push_back("b " + clock.now().toString("hh:mm:ss.zzz")); });
    a->start(1500);
    b->start(1000);
    clock.advance(2500);
    // b repeats every 1000 ms and a is single-shot: 2500 ms cover 1000, 1500 and 2000, while b's
    // next moment, 3000, lies beyond.
    EXPECT_EQ(fired, (std::vector<QString>{"b 12:00:01.000", "a 12:00:01.500", "b 12:00:02.000"}));
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(b->isActive());
}

TEST(SimulatedClock, ZeroIntervalStillFiresAndWallJumpLeavesMonotonicTime)
{
    SimulatedClock clock(test::at("13.10.2010 12:00:00"));
    int fired = 0;
    auto t = clock.createTimer("t");
    t->setSingleShot(true);
    t->setCallback([&] { ++fired; });
    t->start(0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    bool jumped = false;
    QObject::connect(&clock, &Clock::wallClockJumped, [&] { jumped = true; });
    const qint64 mono = clock.monotonicMs();
    clock.jumpWall(3600 * 1000);
    EXPECT_TRUE(jumped);
    EXPECT_EQ(clock.monotonicMs(), mono);
    // The advance gave 1 ms, the jump an hour.
    EXPECT_EQ(clock.now(), test::at("13.10.2010 13:00:00.001"));
}
