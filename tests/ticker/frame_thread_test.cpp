// The motion timeline and the frame thread without a display: what the engine
// publishes before the UI thread stalls places every frame where the engine
// will be once it runs again — across the line change and the short stop it
// planned — and the frame thread keeps drawing it while the UI thread sleeps.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "fake_ticker_view.h"
#include "platform/frame_target.h"
#include "test_support.h"
#include "ticker/display_protocol.h"
#include "ticker/frame_thread.h"
#include "ticker/ticker_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace kadrel;

namespace {

using test::lines;

constexpr int windowWidthPx = 400;
constexpr int stopPointPx = 300; // no marker in the line: it halts with its start at the stop point
constexpr int holdMs = 150;

// Two lines: a short one, then one with a short stop (tariff 1); 2 px every millisecond.
template <class ClockType>
class Rig {
public:
    explicit Rig(ClockType &clock) : context{clock, notifier, fields, folder.path()}
    {
        fields.setOn(key::FineTiming, true);
        fields.setNumber(key::TickerStepPx, 2);
        fields.setNumber(key::TickerPauseMs, 1);
        fields.setText(key::TickerWidthPx, QString::number(windowWidthPx));
        fields.setNumber(key::StopPointPx, stopPointPx);
        fields.setText(key::StopHoldMs, QString::number(holdMs));
        view.widthPx = windowWidthPx;
        block.replace({lines({"1A", "2Остановка", "3Дальше"}), lines({"1", "2", "3"}), lines({"0", "1", "0"})});
    }

    RecordingNotifier notifier;
    Fields fields{componentTable()};
    test::ProgramFolder folder;
    Context context;
    StringBlock block;
    DisplayProtocol protocol{context};
    test::FakeTickerView view;
    TickerEngine engine{context, block, protocol, view};
};

TEST(MotionTimeline, PublishedBeforeAStallItPlacesEveryFrameWhereTheEngineWillBeAcrossALineChangeAndAHalt)
{
    SimulatedClock clock{test::at("13.02.2010 14:05:09")};
    Rig rig(clock);
    TickerEngine &engine = rig.engine;
    engine.StartTicker();
    ASSERT_TRUE(test::waitFor([&] { return engine.isNextLinePrepared(); }));
    clock.advance(40);
    const std::shared_ptr<const MotionTimeline> planned = engine.motion();
    const quint64 firstLine = engine.lineSerial();
    // When the next line comes, as a window asks it to time a pull there.
    const std::optional<qint64> nextStripUs = planned->nextLineUs;
    ASSERT_TRUE(nextStripUs.has_value());
    const int firstStrip = planned->placementAt(clock.monotonicUs()).strip;
    qint64 nextStripSeenUs = -1;

    // The engine goes on as it would when the UI thread comes back; the plan made before must agree
    // with it at every moment up to the line after the stop.
    int standingMs = 0, longestStandMs = 0;
    int lastLeft = 0;
    bool lineChanged = false, lineAfterCame = false;
    // Every stand of the planned frames; the string moves 2 px every millisecond, so only the halt stands.
    std::vector<int> stands;
    StripPlacement lastPlacement;
    int plannedStandMs = 0;
    for (int ms = 0; ms < 3000; ++ms) {
        clock.advance(1);
        if (engine.lineSerial() > firstLine + 1) {
            lineAfterCame = true; // beyond the plan
            break;
        }
        const qint64 nowUs = clock.monotonicUs();
        const StripPlacement placement = planned->placementAt(nowUs);
        const int engineLeft = int(std::lround(engine.motion()->leftAt(nowUs))); // as planned now
        ASSERT_GE(placement.strip, 0) << "at " << ms << " ms";
        ASSERT_EQ(planned->strips[size_t(placement.strip)].line, engine.lineSerial()) << "at " << ms << " ms";
        ASSERT_EQ(placement.leftPx, engineLeft) << "at " << ms << " ms";
        if (ms > 0 && placement.strip == lastPlacement.strip && placement.leftPx == lastPlacement.leftPx) {
            ++plannedStandMs;
        } else if (plannedStandMs > 0) {
            stands.push_back(plannedStandMs);
            plannedStandMs = 0;
        }
        if (nextStripSeenUs < 0 && placement.strip != firstStrip)
            nextStripSeenUs = nowUs;
        lastPlacement = placement;
        lineChanged = lineChanged || engine.lineSerial() == firstLine + 1;
        standingMs = lineChanged && engineLeft == lastLeft ? standingMs + 1 : 0;
        longestStandMs = std::max(longestStandMs, standingMs);
        lastLeft = engineLeft;
    }
    EXPECT_TRUE(lineChanged);
    EXPECT_LE(*nextStripUs, nextStripSeenUs);
    EXPECT_GT(*nextStripUs, nextStripSeenUs - 1000) << "the first millisecond that shows the next line";
    EXPECT_GE(longestStandMs, holdMs - 1) << "the plan held the short stop";
    // The line change takes no stand: the old strip glides on off the window until the new one comes.
    ASSERT_EQ(stands.size(), 1u) << testing::PrintToString(stands);
    EXPECT_GE(stands.front(), holdMs - 1);
    EXPECT_TRUE(lineAfterCame) << "the plan held up to the end of the line after the stop";
}

// A frame target that keeps what each frame showed.
class RecordingTarget : public FrameTarget {
public:
    struct Frame {
        std::chrono::steady_clock::time_point at;
        qint64 strip;
        int leftPx;
    };
    explicit RecordingTarget(std::vector<Frame> &frames, std::mutex &mutex) : m_frames(frames), m_mutex(mutex) {}
    bool prepare(QSize size) override { return !size.isEmpty(); }
    void paint(const QRect &, const QImage &image, QPoint imageAt, QRgb) override
    {
        const std::lock_guard lock(m_mutex);
        m_frames.push_back({std::chrono::steady_clock::now(), image.cacheKey(), imageAt.x()});
    }

private:
    std::vector<Frame> &m_frames;
    std::mutex &m_mutex;
};

TEST(FrameThread, KeepsDrawingTheLineChangeAndTheHaltPlannedBeforeTheUiThreadWasBlocked)
{
    WallClock clock;
    Rig rig(clock);
    TickerEngine &engine = rig.engine;
    engine.setMaxCatchUpUs(TickerEngine::maxCatchUpBehindFramesUs);
    std::vector<RecordingTarget::Frame> frames;
    std::mutex framesMutex;
    FrameThread thread(
        clock, [&] { return std::make_unique<RecordingTarget>(frames, framesMutex); }, 60);
    QObject::connect(&engine, &TickerEngine::motionChanged, [&] { thread.publish(engine.motion()); });
    thread.setPicture({QSize(windowWidthPx, 40), 0xff000000u, 2});
    thread.setShowing(true);
    engine.StartTicker();
    ASSERT_TRUE(test::waitFor([&] { return engine.isNextLinePrepared() && engine.stripLeftPx() < 350; }));
    const std::shared_ptr<const MotionTimeline> planned = engine.motion();
    ASSERT_EQ(planned->strips.size(), 2u);
    const qint64 nextStrip = planned->strips[1].image.cacheKey();

    // The UI thread is busy (no event is handled) until the frames have carried the next line through
    // its halt, however long a loaded machine takes for it (10 s at most).
    const auto blockedFrom = std::chrono::steady_clock::now();
    const auto pastTheHalt = [&] {
        const std::lock_guard lock(framesMutex);
        return std::any_of(frames.begin(), frames.end(), [&](const RecordingTarget::Frame &frame) {
            return frame.at > blockedFrom && frame.strip == nextStrip && frame.leftPx < stopPointPx - 2;
        });
    };
    while (!pastTheHalt() && std::chrono::steady_clock::now() - blockedFrom < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto blockedUntil = std::chrono::steady_clock::now();

    std::vector<int> nextLineLefts;
    int framesWhileBlocked = 0;
    {
        const std::lock_guard lock(framesMutex);
        for (const RecordingTarget::Frame &frame : frames)
            if (frame.at > blockedFrom && frame.at < blockedUntil) {
                ++framesWhileBlocked;
                if (frame.strip == nextStrip)
                    nextLineLefts.push_back(frame.leftPx);
            }
    }
    EXPECT_GE(framesWhileBlocked, 10);
    ASSERT_FALSE(nextLineLefts.empty()) << "the next line came while the UI thread was blocked";
    // It halted with its start at the stop point, then went on.
    EXPECT_NE(std::find(nextLineLefts.begin(), nextLineLefts.end(), stopPointPx), nextLineLefts.end());
    EXPECT_LT(nextLineLefts.back(), stopPointPx - 2);
    EXPECT_TRUE(std::is_sorted(nextLineLefts.rbegin(), nextLineLefts.rend())) << "never back";

    // Back on the UI thread, the engine makes up the iterations and plans on from where the frames are.
    engine.advanceToUs(clock.monotonicUs());
    EXPECT_EQ(engine.lineSerial(), planned->strips[1].line);
    EXPECT_EQ(thread.record().lastFrame().strip.cacheKey(), nextStrip);
    const qint64 aheadUs = clock.monotonicUs() + 20000;
    const std::shared_ptr<const MotionTimeline> replanned = engine.motion();
    const StripPlacement before = planned->placementAt(aheadUs), after = replanned->placementAt(aheadUs);
    ASSERT_GE(after.strip, 0);
    EXPECT_EQ(replanned->strips[size_t(after.strip)].line, planned->strips[size_t(before.strip)].line);
    EXPECT_EQ(after.leftPx, before.leftPx);
    EXPECT_FALSE(thread.hasFailed());
    EXPECT_TRUE(thread.record().lineShownAtUs(planned->strips[1].line).has_value());
}

// A target whose tenth frame waits 300 ms, as an X server busy with another client makes it wait.
class StallingTarget : public FrameTarget {
public:
    bool prepare(QSize size) override { return !size.isEmpty(); }
    void paint(const QRect &, const QImage &, QPoint, QRgb) override
    {
        if (++painted == 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::atomic_int painted{0};
};

TEST(FrameThread, AFrameHeldUpCountsTheRefreshesItMissedForTheHourAndForTheLog)
{
    WallClock clock;
    Rig rig(clock);
    TickerEngine &engine = rig.engine;
    StallingTarget *target = nullptr;
    FrameThread thread(
        clock,
        [&] {
            auto made = std::make_unique<StallingTarget>();
            target = made.get();
            return made;
        },
        60);
    QObject::connect(&engine, &TickerEngine::motionChanged, [&] { thread.publish(engine.motion()); });
    thread.setPicture({QSize(windowWidthPx, 40), 0xff000000u, 2});
    thread.setShowing(true);
    engine.StartTicker();
    ASSERT_TRUE(test::waitFor([&] { return target && target->painted >= 20; }));
    const LateFrameCount hour = thread.record().lateFramesLastHour();
    // 300 ms at 60 Hz: about 17 refreshes went by (more on a loaded machine, never fewer).
    EXPECT_GE(hour.missedRefreshes, 16);
    EXPECT_GE(hour.worstIntervalUs, 300000);
    const LateFrameCount taken = thread.record().takeLateFrames();
    EXPECT_GE(taken.missedRefreshes, hour.missedRefreshes);
    EXPECT_LT(thread.record().takeLateFrames().worstIntervalUs, 300000)
        << "a take tells only what came after the last one";
}

// A window set 0 wide gets no frames; given its width back, it gets them again.
TEST(FrameThread, AWindowWithoutAreaGetsFramesAgainOnceItHasOne)
{
    WallClock clock;
    Rig rig(clock);
    TickerEngine &engine = rig.engine;
    std::vector<RecordingTarget::Frame> frames;
    std::mutex framesMutex;
    FrameThread thread(
        clock, [&] { return std::make_unique<RecordingTarget>(frames, framesMutex); }, 60);
    QObject::connect(&engine, &TickerEngine::motionChanged, [&] { thread.publish(engine.motion()); });
    thread.setPicture({QSize(0, 40), 0xff000000u, 2});
    thread.setShowing(true);
    engine.StartTicker();
    const auto frameCount = [&] {
        const std::lock_guard lock(framesMutex);
        return frames.size();
    };
    ASSERT_TRUE(test::waitFor([&] { return engine.stripLeftPx() < 350; }));
    EXPECT_EQ(frameCount(), 0u);

    thread.setPicture({QSize(windowWidthPx, 40), 0xff000000u, 2});
    EXPECT_TRUE(test::waitFor([&] { return frameCount() >= 5; })) << frameCount() << " frames";
    EXPECT_FALSE(thread.hasFailed());
}

} // namespace
