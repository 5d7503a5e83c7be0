// The dispatcher cycle on the simulated clock: first and next search, end of
// plan, waiting for update, start and stop buttons, stalls, long waits and
// wall-clock jumps.

#include "settings/keys.h"
#include "common/text_file.h"
#include "dispatcher_rig.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

// The fields are start, type and slot, an ending code, and stop. In the logs below a k line with
// 00 ends in "unload", this k2 with z0 in "hold".
const QString s1 = "13.10.10 12:10:30|s1|00|13.10.10 12:20:00";
const QString k2 = "13.10.10 12:30:00|k2|z0|13.10.10 12:40:00";

// The rig is declared first because members are initialised in order and create() is called on it.
// The tests count on the clock starting at 12:00:00 on 13.10.2010.
struct Cycle : ::testing::Test {
    DispatcherRig rig;
    Dispatcher &dispatcher = rig.create();
};

} // namespace

TEST_F(Cycle, ArmsEachLineAtItsMillisecondAndSwitchesOffAtTheEnd)
{
    // The blank line is passed over without an error, unlike a title line, which fails as a date.
    rig.startWithPlan({s1, "   ", k2});
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);
    EXPECT_EQ(rig.field(key::CurrentPlanLine), s1);
    EXPECT_EQ(rig.field(key::NextStartType), "s1");
    EXPECT_TRUE(rig.fields.isOn(key::DispatcherOn));
    // From 12:00:00 to 12:10:30 are 630 s.
    EXPECT_EQ(dispatcher.startTimer().intervalMs(), 630000);
    EXPECT_TRUE(rig.view.labelVisible);

    rig.advanceTo("13.10.2010 12:30:00");
    EXPECT_EQ(rig.field(key::CurrentPlanLine), k2);
    EXPECT_EQ(dispatcher.searchPosition(), 2);
    rig.advanceTo("13.10.2010 13:00:00");
    // take() also empties the log, so a later take() in the same test shows just what came after.
    EXPECT_EQ(rig.log.take(), (QStringList{"12:10:30.000 s first line", "12:10:30.000 s start", "12:20:00.000 s stop",
                                           "12:30:00.000 k prepare", "12:30:00.000 k start 2", "12:40:00.000 k hold"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
    EXPECT_FALSE(rig.fields.isOn(key::DispatcherOn));
    EXPECT_FALSE(rig.view.labelVisible);
    EXPECT_TRUE(rig.notifier.messages.empty());
    EXPECT_TRUE(rig.notifier.errors.empty());
    // The file holds the latest line alone, in CP1251 with its line end; s1 is no longer in it.
    EXPECT_EQ(rig.folder.read("str_disp.txt"), textfile::toCp1251(k2) + "\r\n");
}

TEST_F(Cycle, StartButtonWhileOnChangesNothing)
{
    rig.startWithPlan({s1});
    rig.advanceTo("13.10.2010 12:05:00");
    // The file on disk now differs from the loaded list, so a button that reloaded the plan would
    // show k2 below.
    rig.writePlan({k2});
    dispatcher.startButton(StartButton::ControlPanel);
    EXPECT_EQ(rig.notifier.messages, (std::vector<QString>{"ЦУП уже запущен!"}));
    EXPECT_EQ(rig.field(key::CurrentPlanLine), s1);
    EXPECT_EQ(dispatcher.planList().rows(), QStringList{s1});
    rig.advanceTo("13.10.2010 12:10:30");
    EXPECT_EQ(rig.log.take().last(), "12:10:30.000 s start");
}

TEST_F(Cycle, APlanInThePastLeavesTheDispatcherOffWithoutAMessage)
{
    rig.advanceTo("13.10.2010 14:00:00");
    rig.startWithPlan({s1, k2});
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
    // The label goes on before the search and off again when the search finds no line ahead.
    EXPECT_EQ(rig.view.calls, (QStringList{"label on", "label off"}));
    EXPECT_TRUE(rig.notifier.messages.empty());
    EXPECT_FALSE(dispatcher.isStartPending());
}

TEST_F(Cycle, APlanInThePastWithAutoUpdateWaitsForUpdate)
{
    rig.advanceTo("13.10.2010 14:00:00");
    rig.fields.setOn(key::AutoUpdatePlan, true);
    rig.startWithPlan({s1});
    EXPECT_EQ(dispatcher.state(), DispatcherState::WaitingForUpdate);
    EXPECT_EQ(rig.field(key::CurrentPlanLine), "Жду обновления расписания");
    EXPECT_EQ(rig.field(key::NextStartType), "FU");
    // The wait between two polls is 2 s here, so the polls fall at 14:00:02, 14:00:04 and so on.
    EXPECT_EQ(dispatcher.startTimer().intervalMs(), 2000);

    rig.advanceTo("13.10.2010 14:00:02");
    EXPECT_EQ(rig.folder.read("str_disp.txt"), textfile::toCp1251("Жду обновления расписания") + "\r\n");
    EXPECT_EQ(dispatcher.state(), DispatcherState::WaitingForUpdate);

    // A new plan dropped into the same path is armed at the next poll.
    const QString ahead = "13.10.10 14:00:10|k1|00|13.10.10 14:00:20";
    // This moment lies between two polls, so the new plan has to wait for the one at 14:00:04.
    rig.advanceTo("13.10.2010 14:00:03");
    rig.writePlan({s1, ahead});
    rig.advanceTo("13.10.2010 14:00:04");
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);
    EXPECT_EQ(rig.field(key::CurrentPlanLine), ahead);
    rig.advanceTo("13.10.2010 14:00:30");
    EXPECT_EQ(rig.log.take(),
              (QStringList{"14:00:10.000 k prepare", "14:00:10.000 k start 1", "14:00:20.000 k unload"}));
    // With auto-update on, the end of the plan leads back to waiting instead of switching off.
    EXPECT_EQ(dispatcher.state(), DispatcherState::WaitingForUpdate);
}

TEST_F(Cycle, AnAutoUpdateReloadIsReadWhileTheProgramGoesOnAndAppliedInOneStep)
{
    rig.advanceTo("13.10.2010 14:00:00");
    rig.fields.setOn(key::AutoUpdatePlan, true);
    rig.startWithPlan({s1});
    ASSERT_EQ(dispatcher.state(), DispatcherState::WaitingForUpdate);
    // About 10 MB of plan whose last line lies ahead.
    const QString ahead = "13.10.10 14:00:10|k1|00|13.10.10 14:00:20";
    // A line is 41 characters plus its line end, so 230,000 of them make about 9.9 million bytes,
    // enough for the reading to be still under way when the event loop turns.
    QStringList big(230'000, s1);
    big.append(ahead);
    rig.writePlan(big);
    int changes = 0;
    QObject::connect(&dispatcher.planList(), &PlanList::changed, [&] { ++changes; });

    rig.clock.advance(2000); // the poll, without waiting for what it started
    EXPECT_TRUE(dispatcher.isReloading());
    // The old list must stay in place until the new one is complete; the state does not change in
    // between either.
    EXPECT_EQ(dispatcher.planList().rows(), QStringList{s1}) << "the plan was read on the UI thread";
    EXPECT_EQ(dispatcher.state(), DispatcherState::WaitingForUpdate);
    bool turnedWhileReading = false;
    // A zero timer fires as soon as the event loop turns, so it tells whether the loop ran before
    // the reload was done.
    QTimer::singleShot(0, [&] { turnedWhileReading = dispatcher.isReloading(); });
    ASSERT_TRUE(waitFor([&] { return !dispatcher.isReloading(); }));
    EXPECT_TRUE(turnedWhileReading) << "the event loop stood still while the plan was parsed";
    // One signal for 230,001 rows shows that the list was replaced as a whole, not row by row.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dispatcher.planList().size(), big.size());
    EXPECT_EQ(rig.field(key::CurrentPlanLine), ahead);
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);
    rig.advanceTo("13.10.2010 14:00:30");
    EXPECT_EQ(rig.log.take(),
              (QStringList{"14:00:10.000 k prepare", "14:00:10.000 k start 1", "14:00:20.000 k unload"}));

    // The same file again leaves the list alone; a file gone stalls with its error.
    rig.advanceTo("13.10.2010 14:00:32");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dispatcher.state(), DispatcherState::WaitingForUpdate);
    QFile::remove(rig.folder.file("plan.pln"));
    rig.advanceTo("13.10.2010 14:00:34");
    ASSERT_EQ(rig.notifier.errors.size(), 1u);
    EXPECT_TRUE(rig.notifier.errors.front().startsWith("Cannot open file"))
        << rig.notifier.errors.front().toStdString();
    EXPECT_EQ(dispatcher.state(), DispatcherState::Stalled);
    // A failed reload keeps the last list that was read.
    EXPECT_EQ(dispatcher.planList().size(), big.size());
}

TEST_F(Cycle, AStopWhileAReloadIsReadDropsIt)
{
    rig.advanceTo("13.10.2010 14:00:00");
    rig.fields.setOn(key::AutoUpdatePlan, true);
    rig.startWithPlan({s1});
    rig.writePlan({s1, "13.10.10 14:00:10|k1|00|13.10.10 14:00:20"});
    // Advances the clock without waiting for the reload, so the stop below comes while the result
    // is still outstanding.
    rig.clock.advance(2000);
    ASSERT_TRUE(dispatcher.isReloading());
    dispatcher.stopButton();
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
    // The reload runs in real time, which the simulated clock does not move, so a real wait is
    // needed here.
    QEventLoop loop; // long enough for the reload to end on the worker
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    // The stop emptied the list, and the late result must not fill it again.
    EXPECT_TRUE(dispatcher.planList().isEmpty());
    EXPECT_FALSE(rig.fields.isOn(key::DispatcherOn));
    EXPECT_EQ(rig.field(key::CurrentPlanLine), "");
}

TEST_F(Cycle, AWaitingPeriodOfZeroPollsEverySecond)
{
    rig.fields.setOn(key::AutoUpdatePlan, true);
    rig.fields.setNumber(key::UpdateWaitSeconds, 0);
    rig.advanceTo("13.10.2010 14:00:00");
    rig.startWithPlan({s1});
    // A period of 0 s is raised to one second, which keeps the timer from firing without a pause.
    EXPECT_EQ(dispatcher.startTimer().intervalMs(), 1000);
    // Emptied here so that any content found a second later must come from the poll.
    rig.folder.write("str_disp.txt", "");
    rig.advanceTo("13.10.2010 14:00:01");
    EXPECT_FALSE(rig.folder.read("str_disp.txt").isEmpty());
}

TEST_F(Cycle, WithThePlaceholderPathAutoUpdatePollsTheListAsEdited)
{
    rig.advanceTo("13.10.2010 14:00:00");
    rig.fields.setOn(key::AutoUpdatePlan, true);
    // No plan file is named in this test; the rows are set by hand, and a poll searches them as
    // they stand.
    dispatcher.planList().setRows({s1});
    dispatcher.startButton(StartButton::MainWindow);
    EXPECT_EQ(dispatcher.state(), DispatcherState::WaitingForUpdate);
    rig.advanceTo("13.10.2010 14:00:05");
    // Edited between the polls at 14:00:04 and 14:00:06; the second one finds the new line.
    dispatcher.planList().setRows({s1, "13.10.10 14:00:30|w4|00|13.10.10 14:00:40"});
    rig.advanceTo("13.10.2010 14:00:06");
    EXPECT_EQ(rig.field(key::NextStartType), "w4");
    rig.advanceTo("13.10.2010 14:00:45");
    EXPECT_EQ(rig.log.take(), (QStringList{"14:00:30.000 w start 4", "14:00:40.000 w unload"}));
}

TEST_F(Cycle, StopEmptiesThePlanSoAStartWithoutPlanLoadingFindsNothing)
{
    rig.startWithPlan({s1});
    dispatcher.stopButton();
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
    EXPECT_TRUE(dispatcher.planList().isEmpty());
    EXPECT_EQ(rig.field(key::CurrentPlanLine), "");
    // Without plan loading the start button works on the list as the stop left it, which is empty.
    // That brings a message, whereas a plan wholly in the past ends without one.
    rig.fields.setOn(key::LoadPlanFile, false);
    dispatcher.startButton(StartButton::MainWindow);
    EXPECT_EQ(rig.notifier.messages, (std::vector<QString>{"Не загружено расписание диспетчера"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
    EXPECT_FALSE(rig.view.labelVisible);
}

TEST_F(Cycle, AfterStopAClipPlaysOnWhileASlideShowStillStops)
{
    rig.startWithPlan({"13.10.10 12:00:10|k1|00|13.10.10 12:10:00", "13.10.10 12:00:20|p2|00|13.10.10 12:05:00",
                       "13.10.10 12:00:30|s1|00|13.10.10 12:06:00"});
    rig.advanceTo("13.10.2010 12:01:00");
    // Drops the entries of the three starts, so the last check sees just what happens after the
    // stop button.
    rig.log.take();
    dispatcher.stopButton();
    // The display fields are cleared at once, even though the clip itself plays on.
    for (const TextKey display : {key::MediaSlot, key::MediaStartedAt, key::MediaDuration, key::MediaStopTime,
                                  key::StringSlot, key::StringStartedAt, key::StringDuration, key::StringStopTime})
        EXPECT_EQ(rig.field(display), "") << display;
    rig.advanceTo("13.10.2010 13:00:00");
    // Of the three pending stops just the one at 12:05 still comes; those at 12:06 for the s line
    // and 12:10 for the k line were dropped by the button.
    EXPECT_EQ(rig.log.take(), QStringList{"12:05:00.000 p unload"});
}

TEST_F(Cycle, ALineStartingAtThisVeryMillisecondIsArmedAndRunsOnce)
{
    const QString now = "13.10.10 12:00:00|b3|00|13.10.10 12:00:05";
    const QString same = "13.10.10 12:00:00|f3|00|13.10.10 12:00:05";
    rig.startWithPlan({now, same});
    // Nothing is left to wait, but the timer is still armed, with 1 ms. The start is therefore
    // logged at 12:00:00.001, while the stop keeps its planned 12:00:05.000.
    EXPECT_EQ(dispatcher.startTimer().intervalMs(), 1);
    rig.advanceTo("13.10.2010 12:01:00");
    // The second line starts at the same moment: once the first has run, it lies behind.
    EXPECT_EQ(rig.log.take(),
              (QStringList{"12:00:00.001 b prepare", "12:00:00.001 b start 3", "12:00:05.000 b unload"}));
}

TEST_F(Cycle, ADistantMomentIsWaitedForInFull)
{
    const QString later = "16.10.10 13:00:00|w1|00|18.10.10 13:00:00";
    rig.startWithPlan({later});
    // The wait is 73 hours, or 262,800,000 ms. The log carries no date, so stopping one
    // millisecond before the start is what proves that the right day was reached.
    rig.advanceTo("16.10.2010 12:59:59.999");
    EXPECT_TRUE(rig.log.entries.isEmpty());
    rig.advanceTo("19.10.2010 00:00:00");
    EXPECT_EQ(rig.log.take(), (QStringList{"13:00:00.000 w start 1", "13:00:00.000 w unload"}));
    // Hours run on past a day: two days show as 48:00:00, not as 00:00:00.
    EXPECT_EQ(rig.field(key::MediaDuration), "48:00:00");
}

TEST_F(Cycle, AWallClockJumpKeepsEveryMoment)
{
    rig.startWithPlan({"13.10.10 12:10:00|s1|00|13.10.10 12:20:00", "13.10.10 12:30:00|k1|00|13.10.10 12:40:00"});
    // The start is now 70 minutes away instead of 10; a timer left on its old interval would fire
    // at 11:10.
    rig.clock.jumpWall(-3600 * 1000); // back to 11:00
    rig.advanceTo("13.10.2010 12:09:59.999");
    EXPECT_TRUE(rig.log.entries.isEmpty());
    rig.advanceTo("13.10.2010 12:15:00");
    EXPECT_EQ(rig.log.take().last(), "12:10:00.000 s start");
    // s1 should have stopped at 12:20 and k1 started at 12:30. Both run at the next millisecond,
    // 12:35:00.001, the start ahead of the stop. An armed line that falls behind through a jump is
    // thus started late, not skipped, and its own stop stays at 12:40.
    rig.clock.jumpWall(20 * 60 * 1000); // forward to 12:35: the stop and the start are due at once
    rig.advanceTo("13.10.2010 13:00:00");
    EXPECT_EQ(rig.log.take(), (QStringList{"12:35:00.001 k prepare", "12:35:00.001 k start 1", "12:35:00.001 s front",
                                           "12:35:00.001 s stop", "12:40:00.000 k unload"}));
}

// A wall clock that runs 1 % fast or slow against the timers (slewed, or being corrected after the
// machine was paused) without a jump: the start still comes at its moment, not 6 s late or early.
TEST(CycleOnADriftingClock, TheStartStillComesAtItsMoment)
{
    for (const int driftMsPerSecond : {10, -10}) {
        SCOPED_TRACE(driftMsPerSecond);
        DispatcherRig rig;
        rig.create();
        rig.startWithPlan({"13.10.10 12:10:00|s1|00|13.10.10 12:20:00"});
        rig.log.take();
        // The time bound ends the loop if the start never comes; the assertion after it then
        // fails.
        while (rig.log.entries.isEmpty() && rig.clock.now() < at("13.10.2010 12:11:00")) {
            rig.clock.advance(50);
            // The nudge comes every second step of 50 ms, so ten times a second, and moves the
            // wall clock by 1 ms: 10 ms a second, or 6 s over the ten minutes to the start.
            if (rig.clock.monotonicMs() % 100 == 0)
                rig.clock.setNow(rig.clock.now().addMSecs(driftMsPerSecond / 10));
        }
        ASSERT_FALSE(rig.log.entries.isEmpty());
        // Within the drift of the last leg and the step the clock is nudged by.
        const QString &first = rig.log.entries.first();
        EXPECT_TRUE(first.endsWith(" s first line")) << qPrintable(first);
        // The first 12 characters of an entry are its time with milliseconds. A positive
        // difference means the start came late, a negative one that it came early.
        const int lateMs = QTime(12, 10).msecsTo(QTime::fromString(first.left(12), QStringLiteral("hh:mm:ss.zzz")));
        EXPECT_GE(lateMs, 0) << qPrintable(first);
        EXPECT_LE(lateMs, 2) << qPrintable(first);
    }
}

TEST_F(Cycle, AnErrorInsideAStartCycleStallsTheDispatcher)
{
    // The stop time is the broken part. It is read after the preparation, so "k prepare", the slot
    // and the start time are already there when the error comes, and the stall leaves them
    // standing.
    const QString bad = "13.10.10 12:00:10|k1|00|13.10.10 1X:00:00";
    rig.startWithPlan({bad, "13.10.10 12:00:20|s1|00|13.10.10 12:00:30"});
    rig.advanceTo("13.10.2010 12:01:00");
    EXPECT_EQ(rig.notifier.errors, (std::vector<QString>{"'13.10.10 1X:00:00' is not a valid date and time"}));
    EXPECT_EQ(rig.log.take(), QStringList{"12:00:10.000 k prepare"});
    EXPECT_EQ(rig.field(key::MediaSlot), "1");
    EXPECT_EQ(rig.field(key::MediaStartedAt), "13.10.2010 12:00:10");
    EXPECT_EQ(dispatcher.state(), DispatcherState::Stalled);
    // A stalled dispatcher still counts as started, so the start button answers that it is already
    // running and does not get it going again.
    EXPECT_TRUE(dispatcher.isStartPending());
    dispatcher.startButton(StartButton::MainWindow);
    EXPECT_EQ(rig.notifier.messages.back(), "ЦУП уже запущен!");

    // dispstart reloads the plan and re-arms the timer with its last interval.
    dispatcher.dispstart();
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);
    // 10000 is the wait from 12:00:00 to 12:00:10 set at the first arming. A new search at
    // 12:01:00 would find both lines in the past.
    EXPECT_EQ(dispatcher.startTimer().intervalMs(), 10000);
}

TEST_F(Cycle, AnInvalidLineMetByTheNextSearchStallsAfterTheStart)
{
    rig.startWithPlan({"13.10.10 12:00:10|w1|00|13.10.10 12:00:20", "Следующий день"});
    // The first search stops at the first line and never reaches the title.
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);
    rig.advanceTo("13.10.2010 12:01:00");
    // The search for the next line runs as part of the first line's start. Its error stops further
    // starts, but the w line has already begun, and its unload at 12:00:20 still comes.
    EXPECT_EQ(rig.notifier.errors, (std::vector<QString>{"'Следующий день' is not a valid date and time"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Stalled);
    EXPECT_EQ(rig.log.take(), (QStringList{"12:00:10.000 w start 1", "12:00:20.000 w unload"}));
}

TEST_F(Cycle, AStartButtonErrorNamesTheButtonsWindowAndKeepsTheDispatcherOff)
{
    rig.fields.setOn(key::LoadPlanFile, true); // the path is still the placeholder
    dispatcher.startButton(StartButton::MainWindow);
    dispatcher.startButton(StartButton::ControlPanel);
    // The third press fails for another reason: the first line is a title and not a date. The text
    // is the same as for the first press, since it depends on the window and not on the cause.
    rig.writePlan({"Расписание", s1});
    dispatcher.startButton(StartButton::MainWindow);
    EXPECT_EQ(rig.notifier.messages,
              (std::vector<QString>{"Ошибочное расписание диспетчера. \"Загрузка план-файла\" не отмечено.",
                                    "Ошибочное расписание диспетчера",
                                    "Ошибочное расписание диспетчера. \"Загрузка план-файла\" не отмечено."}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
    EXPECT_FALSE(rig.view.labelVisible);
}

TEST_F(Cycle, DispstartWithoutAPlanFileSaysSo)
{
    dispatcher.dispstart();
    EXPECT_EQ(rig.notifier.messages, (std::vector<QString>{"Не задан план-файл для ЦУП!"}));
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
}

TEST_F(Cycle, PanelMirrorsFollowTheirFields)
{
    QStringList next, stringStop, mediaStop;
    QObject::connect(&dispatcher, &Dispatcher::nextStartTextChanged, [&](const QString &t) { next.append(t); });
    QObject::connect(&dispatcher, &Dispatcher::stringStopTimeChanged, [&](const QString &t) { stringStop.append(t); });
    QObject::connect(&dispatcher, &Dispatcher::mediaStopTimeChanged, [&](const QString &t) { mediaStop.append(t); });
    // The s line feeds the string display and the k line the media display, so each stop time
    // reaches its own signal.
    rig.startWithPlan({s1, k2});
    rig.advanceTo("13.10.2010 12:35:00");
    dispatcher.stopButton();
    // The lists hold every signal sent, so one repeated with an unchanged text would show as an
    // extra entry. The stop times come as time alone, without the date.
    EXPECT_EQ(next, (QStringList{s1, k2, ""}));
    EXPECT_EQ(stringStop, (QStringList{"12:20:00", ""}));
    EXPECT_EQ(mediaStop, (QStringList{"12:40:00", ""}));
}

TEST_F(Cycle, ChoosingAPlanFileLoadsIt)
{
    rig.writePlan({s1, k2});
    dispatcher.choosePlanFile(rig.folder.file("plan.pln"));
    EXPECT_EQ(dispatcher.planList().rows(), (QStringList{s1, k2}));
    // The path field takes the new name even though the file cannot be read, while the two rows
    // loaded before stay in the list.
    dispatcher.choosePlanFile(rig.folder.file("missing.pln"));
    EXPECT_EQ(rig.field(key::PlanFilePath), rig.folder.file("missing.pln"));
    // Must hold before the first error is read in the next line, hence an assertion that ends the
    // test.
    ASSERT_EQ(rig.notifier.errors.size(), 1u);
    EXPECT_TRUE(rig.notifier.errors[0].startsWith("Cannot open file \"" + rig.folder.file("missing.pln") + "\". "));
    EXPECT_EQ(dispatcher.planList().size(), 2);
}

TEST_F(Cycle, ExplanationAndHidingTheMainWindow)
{
    dispatcher.explain();
    EXPECT_EQ(
        rig.notifier.messages,
        (std::vector<QString>{"ЦУП= центр управления прокатом, содержит модули для автоматизации вывода информации."}));
    dispatcher.hideMainWindow();
    // explain() goes to the notifier and leaves no call on the view; both entries come from
    // hideMainWindow(), with the panel first.
    EXPECT_EQ(rig.view.calls, (QStringList{"panel", "hide main"}));
}
