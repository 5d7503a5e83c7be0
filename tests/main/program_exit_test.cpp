// Every way out of the real program, with the string running and the control
// panel shown, on a real X server: the process ends, having written its
// files once. And what a killed program leaves is taken up by the next start.

#include "main/shell.h"

#include "settings/keys.h"
#include "common/simulated_clock.h"
#include "common/text_file.h"
#include "panel/control_panel_texts.h"
#include "panel/panel_wiring.h"
#include "platform/fake_parallel_port.h"
#include "platform/fake_speaker.h"
#include "no_power.h"
#include "program_copy.h"
#include "x_windows.h"
#include "ticker/display_protocol.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace kadrel;

namespace {

using test::clickIn;
using test::NoPower;
using test::visibleWindow;
using test::xdotool;

const QString panelTitle = QStringLiteral("Панель ручного управления Kadrel7");

// A program folder with a three-line block as the start string file and the
// protocol written to its own folder; the settings are written by the
// program's own writer. Also measures where the panel's exit button lies.
class ProgramOnAir {
public:
    ProgramOnAir()
    {
        run.folder().write("block.str",
                           textfile::joinCrLf(test::lines({"^1", "~0", "1Первое объявление", "^2", "~0",
                                                           "2Второе объявление", "^3", "~0", "3Третье объявление"})));
        QDir().mkpath(protocolFolder());
        SimulatedClock clock{QDateTime::currentDateTime()};
        RecordingNotifier notifier;
        NoPower power;
        FakeParallelPort port;
        FakeSpeaker speaker;
        SecretBox box{run.folder().file("config/kadrel/secret.key")};
        Shell shell(run.folder().path(), clock, notifier, Devices{power, port, speaker}, box);
        Fields &fields = shell.fields();
        fields.setText(key::StartStringFile, run.folder().file("block.str"));
        fields.setNumber(key::TickerStepPx, 60); // several lines a second
        fields.setOn(key::ProtocolWriting, true);
        fields.setText(key::ProtocolFolder, protocolFolder());
        shell.saveSettings();

        ControlPanelWindow &panel = shell.panel().window();
        panel.showPanel();
        QApplication::processEvents();
        const QWidget *exitButton = panel.component(key::panel::ExitButton);
        exitButtonCentre = exitButton->mapTo(&panel, exitButton->rect().center());
        panel.hide();

        MainWindow &main = shell.mainWindow();
        main.show();
        QApplication::processEvents();
        const QWidget *mainExit = main.component(key::ExitButtons[0]);
        mainExitButtonCentre = mainExit->mapTo(&main, mainExit->rect().center());
        main.hide();
    }

    QString protocolFolder() const { return run.folder().file("protocol"); }

    // Starts "kadrel7 r" and waits until the string runs and the panel is shown.
    QProcess *startOnAir()
    {
        QProcess *program = run.start({"r"}, test::ProgramCopy::Log::Captured);
        EXPECT_TRUE(run.answers(30000));
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && !status().value("ticker").toObject().value("running").toBool())
            QThread::msleep(100);
        EXPECT_TRUE(status().value("ticker").toObject().value("running").toBool());
        panelWindow = visibleWindow(panelTitle);
        EXPECT_FALSE(panelWindow.isEmpty()) << "the control panel is not shown";
        return program;
    }

    QJsonObject status()
    {
        const test::ToolRun answer = test::runTool("kadrelctl", {"status"}, run.instanceEnvironment());
        return QJsonDocument::fromJson(answer.out.toUtf8()).object();
    }

    QString savedSetting(const char *key)
    {
        const test::ToolRun answer =
            test::runTool("kadrelctl", {"settings", "get", key, "--file", run.folder().file("kadrel.cfg")});
        EXPECT_EQ(answer.code, 0) << answer.err.toStdString();
        return answer.out.trimmed();
    }

    QStringList protocolFiles() const { return QDir(protocolFolder(), "*.csv").entryList(); }

    test::ProgramCopy run;
    QPoint exitButtonCentre;     // the panel's, from its top-left corner
    QPoint mainExitButtonCentre; // the main window's "Выход" on its first page
    QString panelWindow;
};

enum class WayOut { Terminate, Hangup, SessionEnd, KillWord, PanelExitButton, MainWindowExitButton };

void takeWayOut(WayOut way, ProgramOnAir &onAir, QProcess &program)
{
    const pid_t pid = pid_t(program.processId());
    switch (way) {
    case WayOut::Terminate:
        ::kill(pid, SIGTERM);
        break;
    case WayOut::Hangup:
        ::kill(pid, SIGHUP);
        break;
    case WayOut::SessionEnd:
        // What systemd-logind sends to the processes of a session that ends.
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGHUP);
        break;
    case WayOut::KillWord: {
        QProcess *killer = onAir.run.start({"kill"});
        EXPECT_TRUE(killer->waitForFinished(30000));
        break;
    }
    case WayOut::MainWindowExitButton: {
        // A second start shows the main window, which the running string hid.
        QProcess *second = onAir.run.start();
        EXPECT_TRUE(second->waitForFinished(30000));
        const QString main = visibleWindow(QStringLiteral("Kadrel  v\\. 7\\.9\\.10"));
        ASSERT_FALSE(main.isEmpty()) << "the main window is not shown";
        clickIn(main, onAir.mainExitButtonCentre);
        break;
    }
    case WayOut::PanelExitButton: {
        clickIn(onAir.panelWindow, onAir.exitButtonCentre);
        const QString question = visibleWindow(QString::fromUtf8("^Выход из программы$"));
        ASSERT_FALSE(question.isEmpty()) << "no exit question";
        xdotool({"windowfocus", "--sync", question, "key", "Return"}); // OK is the default button
        break;
    }
    }
}

class WaysOut : public testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, EndTheProgramWithThePanelShownAfterWritingEverythingOnce)
{
    ProgramOnAir onAir;
    QProcess *program = onAir.startOnAir();
    const QString panelShown = onAir.panelWindow;
    ASSERT_FALSE(panelShown.isEmpty());
    QFile::remove(onAir.run.folder().file("kadrel.cfg"));

    takeWayOut(GetParam(), onAir, *program);
    ASSERT_TRUE(program->waitForFinished(20000)) << "the program does not end";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);

    const QString log = QString::fromUtf8(program->readAllStandardError());
    EXPECT_EQ(log.count("settings written"), 1) << log.toStdString();
    // The string's frames came from the frame thread, which ended with the program.
    EXPECT_GE(log.count("frame thread started"), 1) << log.toStdString();
    EXPECT_EQ(log.count("frame thread ended"), log.count("frame thread started")) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(onAir.run.folder().file("kadrel.cfg")));
    EXPECT_TRUE(QFileInfo::exists(onAir.run.folder().file("panel.txt")));

    // The records shown went to a protocol file, and the saved settings name it.
    const QStringList written = onAir.protocolFiles();
    ASSERT_EQ(written.size(), 1);
    EXPECT_FALSE(
        textfile::readLines(onAir.protocolFolder() + "/" + written.first(), textfile::contentFileMaxBytes).isEmpty());
    EXPECT_EQ(QFileInfo(onAir.savedSetting(key::ProtocolFile)).canonicalFilePath(),
              QFileInfo(onAir.protocolFolder() + "/" + written.first()).canonicalFilePath());
}

std::string wayName(const testing::TestParamInfo<WayOut> &info)
{
    static const char *const names[] = {"Terminate", "Hangup",          "SessionEnd",
                                        "KillWord",  "PanelExitButton", "MainWindowExitButton"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(ProgramOnAir, WaysOut,
                         testing::Values(WayOut::Terminate, WayOut::Hangup, WayOut::SessionEnd, WayOut::KillWord,
                                         WayOut::PanelExitButton, WayOut::MainWindowExitButton),
                         wayName);

TEST(KilledProgram, LosesNoProtocolRecordTheNextStartWritesThemOut)
{
    ProgramOnAir onAir;
    QProcess *program = onAir.startOnAir();
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && onAir.status().value("ticker").toObject().value("passCounter").toInt() < 1)
        QThread::msleep(100);
    ASSERT_EQ(test::runTool("kadrelctl", {"string", "stop"}, onAir.run.instanceEnvironment()).code, 0);
    const QJsonObject ticker = onAir.status().value("ticker").toObject();
    const int shown = ticker.value("passCounter").toInt() * 3 + ticker.value("linePosition").toInt();
    ASSERT_GE(shown, 3);

    program->kill(); // SIGKILL: nothing of the exit runs
    ASSERT_TRUE(program->waitForFinished(30000));
    ASSERT_TRUE(onAir.protocolFiles().isEmpty()) << "the five-minute period has not come";

    onAir.run.start();
    ASSERT_TRUE(onAir.run.answers(30000));
    const QStringList written = onAir.protocolFiles();
    ASSERT_EQ(written.size(), 1);
    const QStringList records =
        textfile::readLines(onAir.protocolFolder() + "/" + written.first(), textfile::contentFileMaxBytes);
    ASSERT_EQ(records.size(), shown);
    const char *const texts[] = {"Первое объявление ", "Второе объявление ", "Третье объявление "};
    for (int i = 0; i < shown; ++i)
        EXPECT_TRUE(records.at(i).endsWith(QString::fromUtf8(texts[i % 3]))) << records.at(i).toStdString();
    EXPECT_FALSE(QFileInfo::exists(onAir.protocolFolder() + "/" + DisplayProtocol::journalName));
}

// The System V shared-memory segments the process made that still exist.
QStringList sharedMemoryOf(qint64 pid)
{
    QFile table(QStringLiteral("/proc/sysvipc/shm"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QStringList segments;
    table.readLine(); // the header
    while (!table.atEnd()) {
        const QList<QByteArray> columns = table.readLine().simplified().split(' ');
        if (columns.size() > 6 && columns[4].toLongLong() == pid) // key shmid perms size cpid lpid nattch
            segments << QString::fromLatin1(columns[1]);
    }
    return segments;
}

TEST(KilledProgram, LeavesNoSharedMemoryBehind)
{
    ProgramOnAir onAir;
    QProcess *program = onAir.startOnAir();
    const qint64 pid = program->processId();
    const QDeadlineTimer framesFlow(10000);
    while (!framesFlow.hasExpired() && sharedMemoryOf(pid).isEmpty())
        QThread::msleep(50);
    ASSERT_FALSE(sharedMemoryOf(pid).isEmpty()) << "the frame thread's buffers are not to be seen";

    program->kill(); // in the middle of the frames
    ASSERT_TRUE(program->waitForFinished(30000));
    // The X server lets its side go when it sees the connection closed.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !sharedMemoryOf(pid).isEmpty())
        QThread::msleep(50);
    EXPECT_EQ(sharedMemoryOf(pid), QStringList{});
}

} // namespace
