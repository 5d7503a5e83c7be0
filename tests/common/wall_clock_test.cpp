#include "common/clock.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace kadrel;

// A wait in microseconds wakes once, never before its moment; stopping it,
// or arming it anew, leaves no stale expiry behind.
TEST(WallClock, AMicrosecondWaitFiresOnceAndNotBeforeItsMomentAndAStoppedOneNotAtAll)
{
    WallClock clock;
    auto timer = clock.createTimer(QStringLiteral("frame"));
    std::vector<qint64> firedUs;
    timer->setCallback([&] { firedUs.push_back(clock.monotonicUs()); });

    const qint64 armedUs = clock.monotonicUs();
    timer->startOnceInUs(3500);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(test::waitFor([&] { return !firedUs.empty(); }));
    EXPECT_GE(firedUs[0] - armedUs, 3500);
    EXPECT_FALSE(timer->isActive());

    // Expired but not yet seen by the event loop, then stopped: nothing fires.
    timer->startOnceInUs(1);
    QElapsedTimer spin;
    spin.start();
    while (spin.nsecsElapsed() < 2000000) {
    }
    timer->stop();
    // Expired unseen, then armed again: only the new wait fires, at its own moment.
    timer->startOnceInUs(1);
    spin.restart();
    while (spin.nsecsElapsed() < 2000000) {
    }
    const qint64 rearmedUs = clock.monotonicUs();
    timer->startOnceInUs(20000);
    ASSERT_TRUE(test::waitFor([&] { return firedUs.size() >= 2; }));
    EXPECT_GE(firedUs[1] - rearmedUs, 20000);
    // A millisecond wait after a microsecond one uses the millisecond timer alone.
    timer->start(5);
    ASSERT_TRUE(test::waitFor([&] { return firedUs.size() >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(firedUs.size(), 3u);
}
