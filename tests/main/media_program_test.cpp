// The real kadrel7 on a real X server: a plan-file with clip lines (held and
// resumed), a broadcast line and an external player line, and one with a web
// line and a Flash line, run on the real clock through the dispatcher into the
// media windows; the control panel's clip and broadcast buttons, clicked as an
// operator clicks them, show their pictures.

#include "main/shell.h"

#include "settings/keys.h"
#include "common/simulated_clock.h"
#include "media_fixture.h"
#include "no_power.h"
#include "outputs/external_player.h"
#include "outputs/mpv_ipc_client.h"
#include "panel/panel_wiring.h"
#include "platform/fake_parallel_port.h"
#include "platform/fake_speaker.h"
#include "page_server.h"
#include "program_copy.h"
#include "trace_movie.h"
#include "x_windows.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

using namespace kadrel;
using test::waitUntil;

namespace {

using test::clickIn;
using test::screenShows;
using test::visibleWindow;
using test::xWindow;

// Runs a copy of the program in a folder of its own and watches its windows from outside, finding
// them by these titles. Settings go into the copy's files while it is not running, either after a
// first run or through a shell built inside the test; then the copy is started and driven by a
// plan or by mouse clicks. Everything happens in real time in another process, so the tests poll
// with waitUntil and generous limits instead of checking at once.
const QString panelTitle = QStringLiteral("Панель ручного управления Kadrel7");
const QString captureTitle = QStringLiteral("Video Capture Devices");
const QString clipTitle = QStringLiteral("FormAVI");

class MediaProgram : public testing::Test {
protected:
    // Into the settings file of the copy, which is not running.
    void set(const QString &key, const QString &value) { copy.setSetting(key, value); }
    static QString at(const QDateTime &start, int seconds) { return test::ProgramCopy::planMoment(start, seconds); }

    // Declared before copy, so the clips' folder is removed only after the copy object is gone.
    QTemporaryDir media;
    test::ProgramCopy copy;
};

TEST_F(MediaProgram, APlanHoldsAndResumesAClipAndShowsTheBroadcastAtTheirRectangles)
{
    // The clip lasts 60 seconds, longer than any line that plays it, so a window that goes away
    // was stopped and did not run out. Its name has a leading dash, a space and Cyrillic letters,
    // and b1 must hand it to the player unchanged.
    const QString clip = test::makeColourClip(media, QStringLiteral("-клип 1.mp4"), QStringLiteral("red"), 60);
    // A first run writes a complete settings file on its way out ("kill" closes it).
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    // The program writes its settings as it exits, so the set calls below have to wait for that or
    // they would be overwritten.
    ASSERT_TRUE(first->waitForFinished(30000));
    set(key::MediaFileSlots[0], clip);
    set(key::ClipLeftPx, QStringLiteral("600"));
    set(key::ClipTopPx, QStringLiteral("100"));
    set(key::ClipWidthPx, QStringLiteral("320"));
    set(key::ClipHeightPx, QStringLiteral("240"));
    set(key::CaptureDeviceName, QStringLiteral("av://lavfi:testsrc"));
    set(key::BroadcastLeftPx, QStringLiteral("1000"));
    set(key::BroadcastTopPx, QStringLiteral("500"));
    set(key::BroadcastWidthPx, QStringLiteral("200"));
    set(key::BroadcastHeightPx, QStringLiteral("150"));
    set(key::LoadPlanFile, QStringLiteral("True"));
    set(key::PlanFilePath, copy.folder().file(QStringLiteral("plan.pln")));
    QProcess *program = copy.start();
    ASSERT_TRUE(copy.answers(30000));

    // Four seconds leave time to write the plan and start the dispatcher before the first line is
    // due.
    const QDateTime start = QDateTime::currentDateTime().addSecs(4);
    // Seconds from start: k1 0 to 4, held by z0; t1 6 to 9; k2 11 to 14; b1 16 to 20. No line
    // starts before the one above it has stopped; a start during k1 would turn its hold into an
    // unload.
    const QString plan = at(start, 0) + QStringLiteral("|k1|z0|") + at(start, 4) + QStringLiteral("\r\n")     //
                         + at(start, 6) + QStringLiteral("|t1|00|") + at(start, 9) + QStringLiteral("\r\n")   //
                         + at(start, 11) + QStringLiteral("|k2|00|") + at(start, 14) + QStringLiteral("\r\n") //
                         + at(start, 16) + QStringLiteral("|b1|00|") + at(start, 20) + QStringLiteral("\r\n");
    // Written after the program came up, so this test relies on the plan being read no earlier
    // than the dispatcher's start.
    copy.folder().write(QStringLiteral("plan.pln"), plan.toLatin1());
    const test::ToolRun run =
        test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("dispatcher"), QStringLiteral("start")},
                      copy.instanceEnvironment());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    EXPECT_TRUE(waitUntil([] { return xWindow(clipTitle).mapped; }, 10000)) << "k1 did not start";
    EXPECT_EQ(xWindow(clipTitle).geometry, QRect(600, 100, 320, 240));
    EXPECT_TRUE(waitUntil([] { return !xWindow(clipTitle).mapped; }, 8000)) << "k1 was not held";
    EXPECT_TRUE(waitUntil([] { return xWindow(captureTitle).mapped; }, 8000));
    EXPECT_EQ(xWindow(captureTitle).geometry, QRect(1000, 500, 200, 150));
    EXPECT_TRUE(waitUntil([] { return !xWindow(captureTitle).mapped; }, 8000));
    // k2 names an empty slot: the held clip resumes instead.
    EXPECT_TRUE(waitUntil([] { return xWindow(clipTitle).mapped; }, 8000)) << "the clip did not resume";
    EXPECT_TRUE(waitUntil([] { return !xWindow(clipTitle).mapped; }, 8000)) << "k2 did not unload";

    // b1: the mpv program on the program's socket gets the slot's file, and the stop sequence.
    MpvIpcClient player(ExternalPlayer::defaultSocketPath(copy.instance()));
    // Asks the player for one property and waits, since query answers through a callback. When no
    // answer comes in time it returns a null value, which reads as an empty string or false, so
    // the waitUntil around it simply asks again.
    const auto property = [&player](const QString &name) {
        QJsonValue value;
        player.reach();
        waitUntil([&] { return player.isConnected(); }, 500);
        bool answered = false;
        player.query(name, [&](const QJsonValue &v) {
            value = v;
            answered = true;
        });
        waitUntil([&] { return answered; }, 2000);
        return value;
    };
    EXPECT_TRUE(waitUntil(
        [&] { return property(QStringLiteral("path")).toString() == QFileInfo(clip).absoluteFilePath(); }, 12000))
        << "b1 did not hand its file to the player";
    // mpv reports idle-active as true when it runs with no file loaded, so the stop is seen to
    // clear the player without ending it.
    EXPECT_TRUE(waitUntil([&] { return property(QStringLiteral("idle-active")).toBool(); }, 8000)) << "b1 did not stop";
    player.command({QStringLiteral("quit")}); // the program never ends its player
    EXPECT_TRUE(waitUntil([&] { return !player.isConnected(); }, 5000));

    // After the players have run, SIGTERM still ends the program the way the exit button does.
    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

// Where the panel's buttons lie, from its top-left corner, measured on a
// shell of the same build and platform; the shell also writes the settings
// the copy starts with.
struct PanelButtons {
    QPoint clipStart, clipStop, broadcastStart, broadcastStop;
};

// Builds a shell in this process on the copy's folder, lets the caller fill its fields, saves
// them, then reads the button positions from its panel. It has to run before the copy starts, or
// the copy would come up without these settings.
PanelButtons writeSettingsAndMeasurePanel(const test::ProgramCopy &copy, const std::function<void(Fields &)> &settings)
{
    // Nothing advances this clock, so work scheduled on it does not come due while the panel is
    // measured.
    SimulatedClock clock{QDateTime::currentDateTime()};
    RecordingNotifier notifier;
    test::NoPower power;
    FakeParallelPort port;
    FakeSpeaker speaker;
    SecretBox box{copy.folder().file(QStringLiteral("config/kadrel/secret.key"))};
    Shell shell(copy.folder().path(), clock, notifier, Devices{power, port, speaker}, box);
    settings(shell.fields());
    shell.saveSettings();

    ControlPanelWindow &panel = shell.panel().window();
    panel.showPanel();
    // Lets pending show and layout events settle the buttons' geometry; measured earlier, the
    // points could be off.
    QApplication::processEvents();
    const auto centre = [&panel](ComponentKey key) {
        const QWidget *button = panel.component(key);
        // A missing button fails the test but still yields a null point, because ASSERT cannot be
        // used in a lambda that returns a value.
        EXPECT_NE(button, nullptr) << key;
        return button ? button->mapTo(&panel, button->rect().center()) : QPoint();
    };
    const PanelButtons buttons{centre(key::panel::ClipStartButton), centre(key::panel::ClipStopButton),
                               centre(key::panel::BroadcastStartButton), centre(key::panel::BroadcastStopButton)};
    panel.hide();
    return buttons;
}

TEST_F(MediaProgram, ThePanelsClipAndBroadcastButtonsShowTheirPicturesWithTheStringRunning)
{
    const QString clip = test::makeColourClip(media, QStringLiteral("клип панели.mp4"), QStringLiteral("red"), 60);
    // No first run is needed here, as the shell writes the settings. The two rectangles lie apart,
    // the clip ending at x 1020 and the broadcast beginning at 1100, so neither window can cover
    // the other when the screen is read.
    const PanelButtons buttons = writeSettingsAndMeasurePanel(copy, [&clip](Fields &fields) {
        fields.setText(key::CaptureDeviceName, QStringLiteral("av://lavfi:testsrc"));
        fields.setText(key::TrialFile, clip);
        fields.setNumber(key::ClipLeftPx, 700);
        fields.setNumber(key::ClipTopPx, 500);
        fields.setNumber(key::ClipWidthPx, 320);
        fields.setNumber(key::ClipHeightPx, 240);
        fields.setNumber(key::BroadcastLeftPx, 1100);
        fields.setNumber(key::BroadcastTopPx, 150);
        fields.setNumber(key::BroadcastWidthPx, 320);
        fields.setNumber(key::BroadcastHeightPx, 240);
    });
    copy.start({QStringLiteral("r")});
    ASSERT_TRUE(copy.answers(30000));
    const QString panel = visibleWindow(panelTitle);
    ASSERT_FALSE(panel.isEmpty()) << "the control panel is not shown";

    clickIn(panel, buttons.broadcastStart);
    EXPECT_TRUE(waitUntil([] { return xWindow(captureTitle).mapped; }, 10000)) << "the broadcast window is not shown";
    EXPECT_EQ(xWindow(captureTitle).geometry, QRect(1100, 150, 320, 240));
    // A mapped window may still be blank. More than four colours in its rectangle tell the test
    // picture from a plain background.
    EXPECT_TRUE(waitUntil([] { return test::coloursOnScreen(QRect(1100, 150, 320, 240)) > 4; }, 10000))
        << "the test picture is not on screen";
    clickIn(panel, buttons.broadcastStop);
    EXPECT_TRUE(waitUntil([] { return !xWindow(captureTitle).mapped; }, 10000));

    clickIn(panel, buttons.clipStart);
    EXPECT_TRUE(waitUntil([] { return xWindow(clipTitle).mapped; }, 10000)) << "the clip window is not shown";
    EXPECT_EQ(xWindow(clipTitle).geometry, QRect(700, 500, 320, 240));
    // The middle of the clip's rectangle: 700 + 320 / 2 is 860 and 500 + 240 / 2 is 620. The clip
    // is one colour, so a single point is enough.
    EXPECT_TRUE(waitUntil([] { return screenShows(QPoint(860, 620), Qt::red); }, 10000)) << "the clip is not on screen";
    clickIn(panel, buttons.clipStop);
    EXPECT_TRUE(waitUntil([] { return !xWindow(clipTitle).mapped; }, 10000));
}

TEST_F(MediaProgram, APlanShowsAPageAndPlaysAFlashMovieAtTheirRectanglesAndStopsThem)
{
    test::PageServer server;
    // The Flash player is shipped beside the program.
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/ruffle"),
                            copy.folder().file(QStringLiteral("ruffle"))));
    // The movie traces this text, and the wait below looks for it in the program's error output
    // after "flash trace: ".
    copy.folder().write(QStringLiteral("trace.swf"), test::traceMovie("played by the plan"));
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    set(key::WebTodayAddresses[1], server.address(QStringLiteral("/plan-page")));
    set(key::WebTopPx, QStringLiteral("60"));
    set(key::WebLeftPx, QStringLiteral("700"));
    set(key::WebWidthPx, QStringLiteral("400"));
    set(key::WebHeightPx, QStringLiteral("300"));
    set(key::MediaFileSlots[0], copy.folder().file(QStringLiteral("trace.swf")));
    set(key::FlashLeftPx, QStringLiteral("200"));
    set(key::FlashWidthPx, QStringLiteral("320"));
    set(key::FlashTopPx, QStringLiteral("500"));
    set(key::FlashHeightPx, QStringLiteral("240"));
    set(key::LoadPlanFile, QStringLiteral("True"));
    set(key::PlanFilePath, copy.folder().file(QStringLiteral("plan.pln")));
    // Captured, because the movie's trace is read from the program's standard error below.
    QProcess *program = copy.start({}, test::ProgramCopy::Log::Captured);
    ASSERT_TRUE(copy.answers(30000));

    const QDateTime start = QDateTime::currentDateTime().addSecs(8);
    // w2 takes the second address, WebTodayAddresses[1], and f1 the first media slot. The web line
    // runs from second 0 to 10 and the Flash line from 16 to 50, which gives the player 34 seconds
    // to start and trace.
    const QString plan = at(start, 0) + QStringLiteral("|w2|00|") + at(start, 10) + QStringLiteral("\r\n") //
                         + at(start, 16) + QStringLiteral("|f1|00|") + at(start, 50) + QStringLiteral("\r\n");
    copy.folder().write(QStringLiteral("plan.pln"), plan.toLatin1());
    const test::ToolRun run =
        test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("dispatcher"), QStringLiteral("start")},
                      copy.instanceEnvironment());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormSite")).mapped; }, 30000)) << "w2 did not start";
    EXPECT_EQ(xWindow(QStringLiteral("FormSite")).geometry, QRect(700, 60, 400, 300));
    // A mapped window does not prove that a page was loaded, so the server must also have been
    // asked for it.
    EXPECT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/plan-page")) >= 1; }, 30000));
    QString log;
    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormFlash")).mapped; }, 30000))
        << "f1 did not start: " << (log += QString::fromUtf8(program->readAllStandardError())).toStdString();
    EXPECT_EQ(xWindow(QStringLiteral("FormFlash")).geometry, QRect(200, 500, 320, 240));
    EXPECT_TRUE(waitUntil(
        [&] {
            // Each read empties the process's buffer, so the pieces are joined in log; a trace
            // split over two reads is still found.
            log += QString::fromUtf8(program->readAllStandardError());
            return log.contains(QLatin1String("flash trace: played by the plan"));
        },
        40000))
        << "the movie's trace did not reach the program";
    // The web stop moves the window just above the desktop, out of sight.
    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormSite")).geometry.top() == -(300 + 40); }, 15000));
    EXPECT_TRUE(waitUntil([] { return !xWindow(QStringLiteral("FormSite")).mapped; }, 5000));
    // f1 starts at second 16 and stops at 50, so about 34 seconds at most remain here, within the
    // 40 allowed.
    EXPECT_TRUE(waitUntil([] { return !xWindow(QStringLiteral("FormFlash")).mapped; }, 40000)) << "f1 did not stop";

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

} // namespace
