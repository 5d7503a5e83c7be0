// Start handlers and stop operations per type letter: hold code, string
// resume, display fields, front step, a kind's own step before its picture,
// unconnected outputs and failing outputs.

#include "settings/keys.h"
#include "dispatcher_rig.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

// Plays short plans through a dispatcher on a test rig and compares the time-stamped log of output
// calls with the expected one. A plan line reads start, type letter with slot digit, a
// two-character code and stop. Tests that judge a finished run use the log runPlan returns; those
// that look in the middle call startWithPlan, move the clock with advanceTo and empty the log with
// take, so a check sees only what is new since the last one.
struct Handlers : ::testing::Test {
    DispatcherRig rig;
    // Bound by a call on rig, so rig has to stay declared above it: members are initialised in
    // declaration order.
    Dispatcher &dispatcher = rig.create();
};

// Keeps log order. Callers put spaces round a type letter so that " k " matches "12:00:20.000 k
// hold" but not a k inside a word or a file path.
QStringList matching(const QStringList &log, const QString &part)
{
    QStringList out;
    for (const QString &entry : log)
        if (entry.contains(part))
            out.append(entry);
    return out;
}

} // namespace

// The choice falls at the stop: the third k line carries z0 like the first, but s1 starts at
// 12:01:10, inside its span of 12:01:00 to 12:02:00, so it ends in unload.
TEST_F(Handlers, AHeldOutputIsHeldOnlyWhenNoOtherLineStartedBeforeItsStop)
{
    const QStringList log = rig.runPlan({
        "13.10.10 12:00:10|k1|z0|13.10.10 12:00:20", // held
        "13.10.10 12:00:30|k2|00|13.10.10 12:00:40", // unloaded
        "13.10.10 12:01:00|k1|z0|13.10.10 12:02:00", // a string starts before its stop: unloaded
        "13.10.10 12:01:10|s1|00|13.10.10 12:01:20", "13.10.10 12:03:00|b1|z0|13.10.10 12:03:10",
        "13.10.10 12:04:00|p1|z0|13.10.10 12:04:10", "13.10.10 12:05:00|p1|q0|13.10.10 12:05:10",
        "13.10.10 12:06:00|f1|z0|13.10.10 12:06:10", // f, w and t know no hold
    });
    EXPECT_EQ(matching(log, " k "),
              (QStringList{"12:00:10.000 k prepare", "12:00:10.000 k start 1", "12:00:20.000 k hold",
                           "12:00:30.000 k prepare", "12:00:30.000 k start 2", "12:00:40.000 k unload",
                           "12:01:00.000 k prepare", "12:01:00.000 k start 1", "12:02:00.000 k unload"}));
    EXPECT_EQ(matching(log, " b "),
              (QStringList{"12:03:00.000 b prepare", "12:03:00.000 b start 1", "12:03:10.000 b hold"}));
    EXPECT_EQ(matching(log, " p "), (QStringList{"12:04:00.000 p start 1", "12:04:10.000 p hold",
                                                 "12:05:00.000 p start 1", "12:05:10.000 p unload"}));
    EXPECT_EQ(matching(log, " f "), (QStringList{"12:06:00.000 f start 1", "12:06:10.000 f unload"}));
    // Joins the type letter with the first character of the line's code, here f and z from the
    // last line. It is recorded even though f unloads regardless.
    EXPECT_EQ(dispatcher.outputs().holdCode(), "fz");
}

// A resume shows in the log as a bare start, without first line or load. s1 at 12:01:00 loads
// again because the stop before it carried 00, not z0.
TEST_F(Handlers, AHeldStringResumesWithoutLoadingTheNextSlot)
{
    rig.fields.setText(key::StringFileSlots[0], "/strings/one.str");
    rig.fields.setText(key::StringFileSlots[1], "/strings/two.str");
    const QStringList log = rig.runPlan({
        "13.10.10 12:00:10|s1|z0|13.10.10 12:00:20",
        "13.10.10 12:00:30|s2|00|13.10.10 12:00:40", // resumes slot 1's string
        "13.10.10 12:01:00|s1|z0|13.10.10 12:01:10",
        "13.10.10 12:01:20|w1|00|13.10.10 12:01:25", // another start in between: no resume
        "13.10.10 12:01:30|s2|00|13.10.10 12:01:40",
    });
    EXPECT_EQ(matching(log, " s "),
              (QStringList{"12:00:10.000 s first line", "12:00:10.000 s load /strings/one.str", "12:00:10.000 s start",
                           "12:00:20.000 s stop", "12:00:30.000 s start", "12:00:40.000 s stop",
                           "12:01:00.000 s first line", "12:01:00.000 s load /strings/one.str", "12:01:00.000 s start",
                           "12:01:10.000 s stop", "12:01:30.000 s first line", "12:01:30.000 s load /strings/two.str",
                           "12:01:30.000 s start", "12:01:40.000 s stop"}));
    EXPECT_EQ(rig.field(key::StartStringFile), "/strings/two.str");
}

// Digit 0 means the tenth slot, index 9, while 3 means index 2. Whatever goes wrong with the slot,
// the string goes to its first line and starts.
TEST_F(Handlers, StringSlotsThatCannotBeLoadedStillStartTheString)
{
    rig.fields.setText(key::StringFileSlots[9], "/strings/ten.str");
    rig.string.failLoad = "Cannot open file \"/strings/ten.str\". No such file or directory";
    const QStringList log = rig.runPlan({
        "13.10.10 12:00:10|s3|00|13.10.10 12:00:20", // empty slot: the block it holds, from its first line
        "13.10.10 12:00:30|sx|00|13.10.10 12:00:40", // not a digit
        "13.10.10 12:01:00|s0|00|13.10.10 12:01:10", // slot 10, whose file fails
    });
    EXPECT_EQ(log, (QStringList{"12:00:10.000 s first line", "12:00:10.000 s start", "12:00:20.000 s stop",
                                "12:00:30.000 s first line", "12:00:30.000 s start", "12:00:40.000 s stop",
                                "12:01:00.000 s first line", "12:01:00.000 s load /strings/ten.str",
                                "12:01:00.000 s start", "12:01:10.000 s stop"}));
    // Three lines give two messages, without the loader's own text, and they arrive as messages
    // rather than errors.
    EXPECT_EQ(rig.notifier.messages,
              (std::vector<QString>{"Ошибка загрузки файла строки!!", "Ошибка загрузки файла строки!!"}));
    EXPECT_TRUE(rig.notifier.errors.empty());
}

// s1 runs from 12:00:00 to 12:59:00, under all the other lines but the last. The w start at
// 12:00:10 is the one inside that span without a front entry.
TEST_F(Handlers, EveryKindButTheWebBringsTheRunningStringToTheFront)
{
    const QStringList log = rig.runPlan({
        "13.10.10 12:00:00|s1|00|13.10.10 12:59:00", "13.10.10 12:00:10|w1|00|13.10.10 12:00:15",
        "13.10.10 12:00:20|k1|00|13.10.10 12:00:25", "13.10.10 12:00:30|b1|00|13.10.10 12:00:35",
        "13.10.10 12:00:40|p1|00|13.10.10 12:00:45", "13.10.10 12:00:50|f1|00|13.10.10 12:00:55",
        "13.10.10 12:01:00|t1|00|13.10.10 12:01:05",
        "13.10.10 12:59:30|k2|00|13.10.10 12:59:40", // the string has stopped: nothing to bring forward
    });
    EXPECT_EQ(matching(log, "front"),
              (QStringList{"12:00:20.000 s front", "12:00:30.000 s front", "12:00:40.000 s front",
                           "12:00:50.000 s front", "12:01:00.000 s front"}));
}

// Durations come from the plan as stop minus start: 13:30:00 less 12:00:10 is 01:29:50, and
// 12:05:30 less 12:00:20 is 00:05:10.
TEST_F(Handlers, StartsFillTheDisplayAndStopsEmptyIt)
{
    rig.startWithPlan({"13.10.10 12:00:10|s4|00|13.10.10 13:30:00", "13.10.10 12:00:20|k0|00|13.10.10 12:05:30"});
    rig.advanceTo("13.10.2010 12:01:00");
    EXPECT_EQ(rig.field(key::StringSlot), "4");
    EXPECT_EQ(rig.field(key::StringStartedAt), "13.10.2010 12:00:10");
    EXPECT_EQ(rig.field(key::StringDuration), "01:29:50");
    EXPECT_EQ(rig.field(key::StringStopTime), "13:30:00");
    EXPECT_EQ(rig.field(key::MediaSlot), "0");
    EXPECT_EQ(rig.field(key::MediaStartedAt), "13.10.2010 12:00:20");
    EXPECT_EQ(rig.field(key::MediaDuration), "00:05:10");
    EXPECT_EQ(rig.field(key::MediaStopTime), "12:05:30");
    EXPECT_EQ(rig.fields.caption(key::DispatcherStatus), "Работаем!");
    rig.advanceTo("13.10.2010 14:00:00");
    for (const TextKey emptied : {key::StringSlot, key::StringDuration, key::StringStopTime, key::MediaSlot,
                                  key::MediaStartedAt, key::MediaDuration, key::MediaStopTime})
        EXPECT_EQ(rig.field(emptied), "") << emptied;
    // The string and the media differ at the stop: the media start moment is emptied, the string's
    // stays.
    EXPECT_EQ(rig.field(key::StringStartedAt), "13.10.2010 12:00:10");
}

// The broadcast's sound is such a step: the sound server answers in its own time.
TEST_F(Handlers, AKindsOwnStepRunsBeforeItsPictureAndTheStartCycleWaitsForIt)
{
    // Holds the continuation handed to the step. Until the test calls it the picture neither shows
    // nor hides, as with a server that has not answered yet.
    std::function<void()> pending;
    RecordingOutput &broadcast = rig.output(u't');
    broadcast.beforeStartStep = [&](std::function<void()> show) {
        rig.log.add("t sound off");
        pending = std::move(show);
    };
    broadcast.beforeStopStep = [&](std::function<void()> hide) {
        rig.log.add("t sound on");
        pending = std::move(hide);
    };
    rig.startWithPlan({"13.10.10 12:00:10|t1|00|13.10.10 12:00:20", "13.10.10 12:00:30|t2|00|13.10.10 12:00:40"});
    rig.advanceTo("13.10.2010 12:00:15");
    EXPECT_EQ(rig.log.take(), QStringList{"12:00:10.000 t sound off"});
    EXPECT_FALSE(dispatcher.startTimer().isActive()) << "the next line was armed before the picture showed";
    // Emptied before the call, so a continuation runs once. The clock stands at 12:00:15, hence
    // the start is logged then and not at the line's 12:00:10.
    std::exchange(pending, {})();
    EXPECT_EQ(rig.log.take(), QStringList{"12:00:15.000 t start 1"});
    EXPECT_TRUE(dispatcher.startTimer().isActive());

    rig.advanceTo("13.10.2010 12:00:25");
    // The late picture does not shift the stop: its step comes at the planned 12:00:20, and only
    // the unload waits for the answer.
    EXPECT_EQ(rig.log.take(), QStringList{"12:00:20.000 t sound on"});
    std::exchange(pending, {})();
    EXPECT_EQ(rig.log.take(), QStringList{"12:00:25.000 t unload"});

    // A step that never goes on (a failed switch) ends the start there; its stop still comes at its time.
    rig.advanceTo("13.10.2010 12:00:35");
    // Drops the continuation t2 left at 12:00:30, so no start 2 is logged.
    pending = {};
    rig.advanceTo("13.10.2010 12:00:45");
    EXPECT_EQ(rig.log.take(), (QStringList{"12:00:30.000 t sound off", "12:00:40.000 t sound on"}));
}

// The stop timer belongs to the type letter, so k2 replaces the stop due at 12:01:00 with its own
// at 12:00:50, and a single unload is logged.
TEST_F(Handlers, ASecondLineOfTheSameKindRearmsTheStop)
{
    EXPECT_EQ(rig.runPlan({"13.10.10 12:00:10|k1|00|13.10.10 12:01:00", "13.10.10 12:00:30|k2|00|13.10.10 12:00:50"}),
              (QStringList{"12:00:10.000 k prepare", "12:00:10.000 k start 1", "12:00:30.000 k prepare",
                           "12:00:30.000 k start 2", "12:00:50.000 k unload"}));
}

TEST_F(Handlers, AnUnconnectedKindReportsAndTheDispatcherGoesOn)
{
    // A null output stands for a kind that is not connected. Both port settings are on so that the
    // empty port at the end comes from the missing output, not from a port switched off.
    dispatcher.outputs().registerOutput(u'p', nullptr);
    rig.fields.setOn(key::ClipPortControl, true);
    rig.fields.setOn(key::AllowPortControl, true);
    rig.startWithPlan({"13.10.10 12:00:10|p1|00|13.10.10 12:00:20", "13.10.10 12:00:30|w1|00|13.10.10 12:00:40"});
    rig.advanceTo("13.10.2010 12:00:10");
    EXPECT_EQ(rig.notifier.errors, (std::vector<QString>{"Вывод этого типа не подключен"}));
    // The stop is timed although nothing was shown, and the state stays Armed rather than Stalled,
    // so w1 runs on time.
    EXPECT_TRUE(dispatcher.handlers().stopTimer(u'p').isActive());
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);
    rig.advanceTo("13.10.2010 12:01:00");
    EXPECT_EQ(rig.log.take(), (QStringList{"12:00:30.000 w start 1", "12:00:40.000 w unload"}));
    EXPECT_TRUE(rig.port.written.empty());
}

// The start is logged although it fails. w1 is then not started, so nothing comes between k1 and
// its stop, and z0 still leads to hold.
TEST_F(Handlers, AFailingStartStallsButItsStopStillHappens)
{
    rig.output(u'k').failStart = "Ошибка запуска клипа";
    const QStringList log =
        rig.runPlan({"13.10.10 12:00:10|k1|z0|13.10.10 12:00:20", "13.10.10 12:00:30|w1|00|13.10.10 12:00:40"});
    EXPECT_EQ(log, (QStringList{"12:00:10.000 k prepare", "12:00:10.000 k start 1", "12:00:20.000 k hold"}));
    EXPECT_EQ(rig.notifier.errors, (std::vector<QString>{"Ошибка запуска клипа"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Stalled);
}

// A failing stop, reported or not, does not stall the dispatcher: it still reaches Off, where a
// failing start would leave it Stalled.
TEST_F(Handlers, FlashStopErrorsAreSilentOtherStopErrorsAreReported)
{
    rig.output(u'f').failStop = "Flash";
    rig.output(u'b').failStop = "Плеер не отвечает";
    rig.runPlan({"13.10.10 12:00:10|f1|00|13.10.10 12:00:20", "13.10.10 12:00:30|b1|00|13.10.10 12:00:40",
                 "13.10.10 12:00:50|w1|00|13.10.10 12:00:55"});
    EXPECT_EQ(rig.notifier.errors, (std::vector<QString>{"Плеер не отвечает"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
}

// The x line is passed over, not waited on: w1 still starts at 12:00:30.
TEST_F(Handlers, ALineWithoutATypeLetterStartsNothingButCounts)
{
    EXPECT_EQ(rig.runPlan({"13.10.10 12:00:10|x1|00|13.10.10 12:00:20", "13.10.10 12:00:30|w1|00|13.10.10 12:00:40"}),
              (QStringList{"12:00:30.000 w start 1", "12:00:40.000 w unload"}));
    EXPECT_TRUE(rig.notifier.errors.empty());
}
