// The motion loop on the simulated clock, beside what the engine's tests show
// through it: the order of steps, moves and holds, how much of a stall is
// made up, and a step that ends its own loop.

#include "common/simulated_clock.h"
#include "test_support.h"
#include "ticker/motion_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kadrel;

namespace {

constexpr qint64 pauseUs = 10000;

// Records the steps ("s") and moves ("m", with the clock's moment) the loop makes.
class Recorder {
public:
    explicit Recorder(SimulatedClock &clock) : clock(clock) {}

    SimulatedClock &clock;
    std::string log;
    int steps = 0;
    int moves = 0;
    int haltAtStep = -1; // that step holds the string for holdUs
    qint64 holdUs = 25000;
    int stopAtStep = -1; // that step ends the loop
    bool running = true;
    MotionLoop loop{clock,
                    {.keepsRunning = [this] { return running; },
                     .iterate = [this]() -> std::optional<qint64> {
                         ++steps;
                         log += 's';
                         if (steps == stopAtStep)
                             loop.stop();
                         if (steps == haltAtStep)
                             return holdUs;
                         return std::nullopt;
                     },
                     .move =
                         [this] {
                             ++moves;
                             log += 'm';
                         },
                     .pauseUs = [] { return pauseUs; },
                     .end = [this] { loop.stop(); },
                     .moved = [](bool) {}}};
};

TEST(MotionLoop, AStepMovesAndPausesAndAHaltHoldsThenMovesWithoutAnotherStep)
{
    SimulatedClock clock{test::at("13.02.2010 14:05:09")};
    Recorder r(clock);
    r.haltAtStep = 3;
    const qint64 startUs = clock.monotonicUs();
    r.loop.start();
    r.loop.runDue(startUs);
    EXPECT_EQ(r.log, "sm"); // the first iteration at once
    clock.advance(20);      // two more iterations; the second halts
    EXPECT_EQ(r.log, "smsms");
    EXPECT_TRUE(r.loop.isHolding());
    EXPECT_EQ(r.loop.dueUs(), startUs + 2 * pauseUs + r.holdUs);
    clock.advance(24);
    EXPECT_EQ(r.log, "smsms");
    clock.advance(1); // the hold is over: the move it kept back, then the pauses go on
    EXPECT_EQ(r.log, "smsmsm");
    EXPECT_FALSE(r.loop.isHolding());
    EXPECT_EQ(r.loop.lastMoveUs(), startUs + 2 * pauseUs + r.holdUs);
    clock.advance(10);
    EXPECT_EQ(r.log, "smsmsmsm");
}

TEST(MotionLoop, AStallIsMadeUpToTheCatchUpLimitAndBeyondItTheStringResumesWhereItStood)
{
    struct Case {
        qint64 limitUs;
        qint64 stallUs;
        int moves; // the moves the pull after the stall makes
    };
    const Case cases[] = {
        {MotionLoop::maxCatchUpUs, 200000, 20},
        {MotionLoop::maxCatchUpUs, 300000, 1},
        {MotionLoop::maxCatchUpBehindFramesUs, 3000000, 300},
    };
    for (const Case &c : cases) {
        SimulatedClock clock{test::at("13.02.2010 14:05:09")};
        Recorder r(clock);
        r.loop.setMaxCatchUpUs(c.limitUs);
        const qint64 startUs = clock.monotonicUs();
        r.loop.start();
        r.loop.advanceTo(startUs);
        ASSERT_EQ(r.moves, 1);
        // The pull comes after the stall (the thread was busy: neither the timer nor a pull ran).
        r.loop.advanceTo(startUs + c.stallUs);
        EXPECT_EQ(r.moves - 1, c.moves) << "stall " << c.stallUs << " us, limit " << c.limitUs << " us";
        EXPECT_GT(r.loop.dueUs(), startUs + c.stallUs);
    }
}

TEST(MotionLoop, WhilePullsComeTheTimerStandsInOnlyWhenTheNextPullIsOverdueOrThePullsHaveEnded)
{
    // Pulls at every frame (a window painting through Qt) and every 100 ms (a frame thread draws).
    for (const qint64 periodUs : {qint64(0), qint64(100000)}) {
        SCOPED_TRACE(periodUs);
        SimulatedClock clock{test::at("13.02.2010 14:05:09")};
        Recorder r(clock);
        const qint64 startUs = clock.monotonicUs();
        r.loop.start();
        r.loop.advanceTo(startUs, periodUs);
        ASSERT_EQ(r.moves, 1);
        // The timer waits past the next pull; the iterations due meanwhile wait for that pull.
        const qint64 standInUs = periodUs + MotionLoop::fallbackTimerUs;
        EXPECT_EQ(clock.nextDueMs() * 1000 - startUs, standInUs);
        clock.advance(standInUs / 1000 - 1);
        EXPECT_EQ(r.moves, 1);
        // No pull came: the timer makes up every iteration due.
        clock.advance(1);
        EXPECT_EQ(r.moves, 1 + standInUs / pauseUs);

        // A window that stops pulling says so: the loop's own timing at once.
        r.loop.advanceTo(clock.monotonicUs(), periodUs);
        const int moves = r.moves;
        r.loop.endPulls();
        EXPECT_EQ(clock.nextDueMs() * 1000, r.loop.dueUs());
        clock.advance(pauseUs / 1000);
        EXPECT_EQ(r.moves, moves + 1);
    }
}

TEST(MotionLoop, AStepThatEndsItsLoopIsTheLastAndNoTimerRunsAfterIt)
{
    SimulatedClock clock{test::at("13.02.2010 14:05:09")};
    Recorder r(clock);
    r.stopAtStep = 2;
    r.loop.start();
    r.loop.runDue(clock.monotonicUs());
    clock.advance(100);
    EXPECT_EQ(r.log, "sms");
    EXPECT_FALSE(r.loop.isActive());
    EXPECT_EQ(clock.nextDueMs(), -1);

    // The running flag cleared: the iteration after it ends the loop; a new loop's first iteration runs.
    r.stopAtStep = -1;
    r.log.clear();
    r.loop.start();
    r.loop.runDue(clock.monotonicUs());
    r.running = false;
    clock.advance(100);
    EXPECT_EQ(r.log, "sm");
    EXPECT_FALSE(r.loop.isActive());
}

} // namespace
