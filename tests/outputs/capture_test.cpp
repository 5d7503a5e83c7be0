// The capture broadcast with mpv's test source under Xvfb, and the sound
// mute against a PulseAudio daemon with a null sink that the test starts.

#include "settings/keys.h"
#include "common/error.h"
#include "media_fixture.h"
#include "outputs/capture_output.h"
#include "outputs/capture_window.h"
#include "outputs/output_table.h"
#include "panel_fixture.h"
#include "../panel/control_panel_recorder.h"
#include "platform/background_mute.h"
#include "platform/pulse_master_mute.h"

#include <QLocalServer>
#include <QProcess>
#include <QWindow>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace kadrel;
using test::waitUntil;

namespace {

class PulseDaemon {
public:
    PulseDaemon()
    {
        socket = dir.filePath(QStringLiteral("native"));
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("-F"),
                       QStringLiteral("/dev/null"), QStringLiteral("--load=module-null-sink sink_name=kadrel_null"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        EXPECT_TRUE(process.waitForStarted(10000));
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(socket); }, 15000)) << "pulseaudio did not start";
    }
    ~PulseDaemon()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
    QString server() const { return QStringLiteral("unix:") + socket; }
    // pactl's own view of the default sink.
    QString sinkMute() const
    {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), server());
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")});
        pactl.waitForFinished(10000);
        return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir dir;
    QString socket;
    QProcess process;
};

class CaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        f.fields.setNumber(key::BroadcastLeftPx, 900);
        f.fields.setNumber(key::BroadcastTopPx, 500);
        f.fields.setNumber(key::BroadcastWidthPx, 320);
        f.fields.setNumber(key::BroadcastHeightPx, 240);
        f.fields.setText(key::CaptureDeviceName, QStringLiteral("av://lavfi:testsrc"));
    }
    // Distinct colours in the broadcast rectangle: the test picture, not black.
    static int coloursShown() { return test::coloursOnScreen(QRect(900, 500, 320, 240)); }

    test::PanelFixture f;
    PulseDaemon pulse;
    PulseMasterMute pulseMute{pulse.server()};
    BackgroundMute mute{pulseMute, f.notifier};
    CaptureWindow window{f.context};
    CaptureOutput capture{f.fields, window, mute};
};

// The broadcast registered as the program registers it: the dispatcher's plan
// lines and the control panel's buttons run the table's one sequence.
class CaptureSequenceTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        outputs.registerOutput(u't', &capture);
    }
    void TearDown() override { outputs.registerOutput(u't', nullptr); }
    // The dispatcher's start of a "t" line and its stop at the line's end.
    void planStart()
    {
        PlannedStart steps;
        steps.holdCharacter = u'0';
        outputs.start(u't', line, steps);
    }
    void planStop() { outputs.stop(u't', outputs.holdAtStop(u't')); }

    const OutputStart line{QStringLiteral("01.03.24 14:06:00|t1|00|01.03.24 14:07:00"), QStringLiteral("1")};
    OutputTable outputs{f.notifier};
    test::ControlPanelRecorder recorder;
    PanelLinks links = recorder.links();
    ControlPanel panel{f.context, {links.ticker, links.dispatcher, links.clock, outputs, links.exitProgram}};
};

TEST_F(CaptureTest, TheStartShowsTheTestSourceAtTheBroadcastRectangleAndTheStopHidesIt)
{
    capture.start({QStringLiteral("01.03.24 14:06:00 t1 01.03.24 14:07:00"), QStringLiteral("1")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(900, 500, 320, 240));
    EXPECT_TRUE(waitUntil([&] { return coloursShown() > 4; })) << "the test picture is not on screen";
    EXPECT_EQ(pulse.sinkMute(), QStringLiteral("Mute: no")) << "the start itself leaves the sound to beforeStart";
    capture.stop(Hold::Unload);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.player().isActive());
}

TEST_F(CaptureTest, ThePanelsStartShowsTheTestSource)
{
    capture.start(OutputStart{}); // the control panel's broadcast start: no plan line
    // Never placed before, it is mapped at the broadcast rectangle.
    EXPECT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed(); })) << "the window is not on screen";
    EXPECT_EQ(window.geometry(), QRect(900, 500, 320, 240));
    EXPECT_TRUE(waitUntil([&] { return coloursShown() > 4; })) << "the test picture is not on screen";
    capture.stop(Hold::Unload);
    EXPECT_FALSE(window.isVisible());

    // Later the panel's start leaves the window where it was last placed.
    f.fields.setNumber(key::BroadcastLeftPx, 100);
    capture.start(OutputStart{});
    EXPECT_EQ(window.geometry(), QRect(900, 500, 320, 240));
    capture.stop(Hold::Unload);
}

TEST_F(CaptureTest, TheStartButtonMutesWhenTickedAndTheStopUndoesItsOwnMuteEvenWhenUntickedMeanwhile)
{
    f.fields.setOn(key::MuteDuringBroadcast, true);
    capture.startButton();
    EXPECT_TRUE(capture.isMutedByProgram());
    EXPECT_FALSE(window.isVisible()) << "the picture shows before the sound is off";
    EXPECT_TRUE(waitUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(pulse.sinkMute(), QStringLiteral("Mute: yes"));

    f.fields.setOn(key::MuteDuringBroadcast, false);
    capture.stopButton();
    EXPECT_FALSE(capture.isMutedByProgram());
    EXPECT_TRUE(window.isVisible()) << "the picture goes before the sound is back";
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(pulse.sinkMute(), QStringLiteral("Mute: no"));

    capture.soundOff(); // "Откл"
    EXPECT_TRUE(waitUntil([&] { return pulse.sinkMute() == QStringLiteral("Mute: yes"); }));
    capture.soundOn(); // "Вкл"
    EXPECT_TRUE(waitUntil([&] { return pulse.sinkMute() == QStringLiteral("Mute: no"); }));
    EXPECT_TRUE(f.notifier.errors.empty());
}

// The dispatcher's start and stop of a plan line: the same mute as the page's buttons.
TEST_F(CaptureSequenceTest, APlanLineMutesBeforeItsPictureWhenTickedAndItsStopUndoesItEvenWhenUntickedMeanwhile)
{
    f.fields.setOn(key::MuteDuringBroadcast, true);
    planStart();
    EXPECT_TRUE(capture.isMutedByProgram());
    EXPECT_FALSE(window.isVisible()) << "the picture shows before the sound is off";
    EXPECT_TRUE(waitUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(pulse.sinkMute(), QStringLiteral("Mute: yes"));

    f.fields.setOn(key::MuteDuringBroadcast, false);
    planStop();
    EXPECT_TRUE(window.isVisible()) << "the picture goes before the sound is back";
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(pulse.sinkMute(), QStringLiteral("Mute: no"));
    EXPECT_FALSE(capture.isMutedByProgram());

    // Unticked at the start: no switch, so the picture shows at once and the stop has nothing to undo.
    planStart();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(capture.isMutedByProgram());
    planStop();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(f.notifier.errors.empty());
}

// The operator stops a planned broadcast early from the control panel: the
// sound the plan line muted comes back then, not at the line's planned stop.
// The panel's own start shows the picture and leaves the sound alone.
TEST_F(CaptureSequenceTest, ThePanelsStopUndoesThePlanLinesMuteAndItsStartMutesNothing)
{
    f.fields.setOn(key::MuteDuringBroadcast, true);
    planStart();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    ASSERT_EQ(pulse.sinkMute(), QStringLiteral("Mute: yes"));

    panel.stopOutput(u't');
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(pulse.sinkMute(), QStringLiteral("Mute: no"));
    EXPECT_FALSE(capture.isMutedByProgram());

    panel.startOutput(u't');
    EXPECT_TRUE(window.isVisible()) << "the panel's start waited for a sound switch";
    EXPECT_FALSE(capture.isMutedByProgram());
    EXPECT_EQ(pulse.sinkMute(), QStringLiteral("Mute: no"));
    panel.stopOutput(u't');
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(outputs.holdCode(), QStringLiteral("t0")) << "the operator's start wrote the hold code";
    EXPECT_TRUE(f.notifier.errors.empty());
}

// A sound server that is gone, and one that takes the connection and never
// answers: the button returns at once, the error text comes later and the
// start stops there.
TEST_F(CaptureTest, AFailedMuteNeverHoldsTheProgramAndInterruptsTheStartWithTheMultimediaErrorText)
{
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(pulse.dir.filePath(QStringLiteral("silent"))));
    for (const QString &name : {QStringLiteral("absent"), QStringLiteral("silent")}) {
        SCOPED_TRACE(name.toStdString());
        f.notifier.errors.clear();
        PulseMasterMute nowhere(QStringLiteral("unix:") + pulse.dir.filePath(name));
        BackgroundMute switchNowhere(nowhere, f.notifier);
        CaptureOutput failing{f.fields, window, switchNowhere};
        f.fields.setOn(key::MuteDuringBroadcast, true);
        failing.startButton();
        EXPECT_TRUE(f.notifier.errors.empty()) << "the button waited for the sound server";
        ASSERT_TRUE(waitUntil([&] { return !f.notifier.errors.empty(); }));
        EXPECT_TRUE(f.notifier.errors.front().startsWith(
            QStringLiteral("SetMasterMuteValue failure, multimedia system error #")))
            << f.notifier.errors.front().toStdString();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(CaptureDevices, TheLastDeviceOfTheNameWinsElseTheFirstAndAUrlIsOpenedAsItStands)
{
    const std::vector<VideoDevice> devices{{QStringLiteral("Cam"), QStringLiteral("/dev/video0")},
                                           {QStringLiteral("Tuner"), QStringLiteral("/dev/video2")},
                                           {QStringLiteral("Tuner"), QStringLiteral("/dev/video4")}};
    EXPECT_EQ(CaptureWindow::sourceFor(devices, QStringLiteral("Tuner")), QStringLiteral("av://v4l2:/dev/video4"));
    EXPECT_EQ(CaptureWindow::sourceFor(devices, QStringLiteral("Карта с видео-входом")),
              QStringLiteral("av://v4l2:/dev/video0"));
    EXPECT_EQ(CaptureWindow::sourceFor(devices, QStringLiteral("av://lavfi:testsrc")),
              QStringLiteral("av://lavfi:testsrc"));
    EXPECT_TRUE(CaptureWindow::sourceFor({}, QStringLiteral("Cam")).isEmpty());
}

} // namespace
