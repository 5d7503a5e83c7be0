// Restarts of the program with the dispatcher on: the state file decides
// between resuming the line that was running and searching the plan.

#include "settings/keys.h"
#include "common/text_file.h"
#include "dispatcher_rig.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

// Simulates closing and reopening the program by preparing a state file, a plan and the settings,
// then creating a dispatcher on a chosen moment. If the line in str_disp.txt is still within its
// time it is resumed; otherwise the plan is searched from the current moment on. Both paths need
// plan loading switched on. The tests compare the output log, the notifier's messages and the
// dispatcher's state, and the last ones cover start-up with a plan-file that cannot be read.
const QString running = "13.10.10 12:00:00|k1|00|13.10.10 13:00:00";
// Starts after each restart moment in the table, so its entries in the log prove that the plan was
// searched, or searched again after a resumed line.
const QString later = "13.10.10 13:30:00|w1|00|13.10.10 13:40:00";

struct RestartCase {
    const char *name;
    const char *stateLine; // nullptr: no state file
    bool loadPlan;
    // Time of day only; the loop puts the date 13.10.2010 in front of it.
    const char *restartAt;
    QStringList log;
    std::vector<QString> messages;
    // Taken 10 ms after the start, not at the end of the run.
    DispatcherState stateAfterStart;
};

// The program was closed at 12:30, while the k line ran.
const RestartCase restartCases[] = {
    {"within the line's time: it starts again and stops at its own stop",
     "13.10.10 12:00:00|k1|00|13.10.10 13:00:00",
     true,
     "12:40:00",
     {"12:40:00.010 k prepare", "12:40:00.010 k start 1", "13:00:00.000 k unload", "13:30:00.000 w start 1",
      "13:40:00.000 w unload"},
     {},
     DispatcherState::Armed},
    {"after the line's time: the plan is searched",
     "13.10.10 12:00:00|k1|00|13.10.10 13:00:00",
     true,
     "13:10:00",
     {"13:30:00.000 w start 1", "13:40:00.000 w unload"},
     {},
     DispatcherState::Armed},
    {"on another day: the plan is searched",
     "12.10.10 12:00:00|k1|00|12.10.10 13:00:00",
     true,
     "12:40:00",
     {"13:30:00.000 w start 1", "13:40:00.000 w unload"},
     {},
     DispatcherState::Armed},
    {"the first run: no state file",
     nullptr,
     true,
     "12:40:00",
     {"13:30:00.000 w start 1", "13:40:00.000 w unload"},
     {},
     DispatcherState::Armed},
    {"the waiting text is no plan line",
     "Жду обновления расписания",
     true,
     "12:40:00",
     {"13:30:00.000 w start 1", "13:40:00.000 w unload"},
     {},
     DispatcherState::Armed},
    {"resume wanted without plan loading",
     "13.10.10 12:00:00|k1|00|13.10.10 13:00:00",
     false,
     "12:40:00",
     {},
     {"Не включена автоматическая загрузка сценария диспетчера"},
     DispatcherState::Stalled},
    {"nothing to resume without plan loading", nullptr, false, "12:40:00", {}, {}, DispatcherState::Stalled},
};

} // namespace

TEST(Restart, TheStateFileDecidesBetweenResumeAndSearch)
{
    for (const RestartCase &c : restartCases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case, so that no file, setting or log entry carries over to the
        // next one.
        DispatcherRig rig(QStringLiteral("13.10.2010 ") + c.restartAt);
        rig.writePlan({running, later});
        if (c.stateLine)
            rig.folder.write("str_disp.txt", textfile::toCp1251(QString::fromUtf8(c.stateLine)) + "\r\n");
        rig.fields.setOn(key::DispatcherOn, true);
        rig.fields.setOn(key::LoadPlanFile, c.loadPlan);
        Dispatcher &dispatcher = rig.create();
        dispatcher.startAtProgramStart();
        // The panel and the label switch at once, before the clock has moved.
        EXPECT_EQ(rig.view.calls, (QStringList{"panel", "label on"}));
        // The decision falls in a first cycle 10 ms after the start, which is why a resumed line
        // is logged at 12:40:00.010.
        rig.clock.advance(10);
        EXPECT_EQ(dispatcher.state(), c.stateAfterStart);
        EXPECT_FALSE(dispatcher.isFirstStartPending());
        // Beyond 13:40:00, the last stop in the plan, so the log holds complete runs.
        rig.advanceTo("13.10.2010 14:00:00");
        EXPECT_EQ(rig.log.take(), c.log);
        // Without plan loading the user gets a message only when there was a line to resume; with
        // no state file the dispatcher stalls silently.
        EXPECT_EQ(rig.notifier.messages, c.messages);
        EXPECT_TRUE(rig.notifier.errors.empty());
    }
}

TEST(Restart, AStartThatFailedIsTriedAgainAfterARestartWithinItsTime)
{
    DispatcherRig rig("13.10.2010 11:59:00");
    // The clip output refuses to start, while the dispatcher goes on running.
    rig.output(u'k').failStart = "Ошибка запуска клипа";
    rig.writePlan({running, later});
    rig.fields.setOn(key::LoadPlanFile, true);
    rig.create().startButton(StartButton::MainWindow);
    rig.advanceTo("13.10.2010 12:05:00");
    // The line is recorded although its start failed. The restart below depends on this, since the
    // state file is what tells it to try the line again.
    EXPECT_EQ(rig.folder.read("str_disp.txt"), textfile::toCp1251(running) + "\r\n");

    rig.output(u'k').failStart.clear();
    // Empties the log so that the final check sees only entries made after the restart.
    rig.log.take();
    rig.create().startAtProgramStart(); // the saved settings still have the dispatcher on
    rig.advanceTo("13.10.2010 12:06:00");
    // At 12:05:00.010 the line still has time until 13:00:00, so it is prepared and started
    // afresh.
    EXPECT_EQ(rig.log.take(), (QStringList{"12:05:00.010 k prepare", "12:05:00.010 k start 1"}));
}

TEST(Restart, AMissingPlanFileReachesTheStartUp)
{
    DispatcherRig rig;
    rig.fields.setOn(key::DispatcherOn, true);
    Dispatcher &dispatcher = rig.create();
    // startAtProgramStart() lets the error out to its caller; startUp(), tested below, is the one
    // that catches and reports it.
    EXPECT_THROW(dispatcher.startAtProgramStart(), Error);
    EXPECT_FALSE(dispatcher.startTimer().isActive());
}

// The dispatcher's part of the program's start-up: the start string file goes
// into slot "0" either way; off, the two stop times of the displays are
// emptied; on, a plan-file that cannot be read is reported and the start-up goes on.
TEST(Restart, TheStartUpFillsSlotZeroAndReportsWhatAStartAtProgramStartThrows)
{
    DispatcherRig rig;
    rig.fields.setText(key::StartStringFile, "/strings/start.str");
    rig.fields.setText(key::MediaStopTime, "12:30:00");
    rig.fields.setText(key::StringDuration, "00:10:00");
    rig.fields.setText(key::StringStopTime, "12:40:00");
    rig.create().startUp();
    // Index 9 is the tenth slot, which a plan line addresses with the digit 0.
    EXPECT_EQ(rig.field(key::StringFileSlots[9]), "/strings/start.str");
    EXPECT_EQ(rig.field(key::MediaStopTime), "");
    EXPECT_EQ(rig.field(key::StringDuration), "");
    // The string's stop time is not one of the two emptied fields and keeps its value.
    EXPECT_EQ(rig.field(key::StringStopTime), "12:40:00");
    EXPECT_TRUE(rig.notifier.errors.empty());

    rig.fields.setOn(key::DispatcherOn, true);
    rig.fields.setText(key::PlanFilePath, rig.folder.file("missing.pln"));
    // Filled again because the first start-up emptied it; with the dispatcher on it must survive.
    rig.fields.setText(key::StringDuration, "00:10:00");
    Dispatcher &dispatcher = rig.create();
    dispatcher.startUp();
    ASSERT_EQ(rig.notifier.errors.size(), 1u);
    EXPECT_TRUE(rig.notifier.errors.front().contains("missing.pln")) << rig.notifier.errors.front().toStdString();
    EXPECT_EQ(rig.field(key::StringDuration), "00:10:00");
    // The failed load must not leave a timer running for a plan that was never read.
    EXPECT_FALSE(dispatcher.startTimer().isActive());
}
