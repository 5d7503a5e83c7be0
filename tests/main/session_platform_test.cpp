// The program in a Wayland session: on XWayland where there is one, and a
// clear word and exit 1 where there is none. A table of sessions, then the
// real program against weston with XWayland.

#include "platform/session_platform.h"

#include "media_fixture.h"
#include "program_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kadrel;

// One failing row does not end the loop, and each failure names its row, so a single run shows all
// the sessions that are judged wrongly.
TEST(SessionPlatform, AWaylandSessionRunsOnXWaylandUnlessTheUserChoseAPlatform)
{
    const struct {
        const char *name;
        // The four strings are, in order, the platform the user chose, the Wayland socket name,
        // the session type and DISPLAY. In {"", "wayland-1", "", ":1"} the socket name alone marks
        // a Wayland session, and the display ":1" makes the answer XWayland; with the display
        // empty it would be NoXWayland.
        SessionEnvironment session;
        SessionPlatform expected;
    } cases[] = {
        {"X11 session", {"", "", "x11", ":0"}, SessionPlatform::AsChosen},
        {"no session type, only DISPLAY", {"", "", "", ":0"}, SessionPlatform::AsChosen},
        {"GNOME on Wayland", {"", "wayland-0", "wayland", ":0"}, SessionPlatform::XWayland},
        {"a compositor that sets no session type", {"", "wayland-1", "", ":1"}, SessionPlatform::XWayland},
        {"session type without a socket name", {"", "", "wayland", ":0"}, SessionPlatform::XWayland},
        {"Wayland without XWayland", {"", "wayland-0", "wayland", ""}, SessionPlatform::NoXWayland},
        {"the user chose wayland", {"wayland", "wayland-0", "wayland", ":0"}, SessionPlatform::AsChosen},
        {"the user chose xcb without XWayland", {"xcb", "wayland-0", "wayland", ""}, SessionPlatform::AsChosen},
        {"an empty choice counts as none", {" ", "wayland-0", "wayland", ""}, SessionPlatform::NoXWayland},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sessionPlatform(c.session), c.expected) << c.name;
}

namespace {

// weston on its headless back-end with XWayland, in a runtime folder of its own.
class Weston {
public:
    // A failed EXPECT in a constructor does not stop the test, so a test using this class has to
    // check x11Display() itself before going on.
    Weston()
    {
        // XWayland puts its socket there; Xvfb would have made the folder.
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix")) && QDir().mkpath(QStringLiteral("/tmp/.X11-unix")))
            ::chmod("/tmp/.X11-unix", 01777);
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // setProcessEnvironment() replaces the child's whole environment, so it starts from a copy
        // of the test's own and only the runtime folder differs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The socket name and the log path must match what waylandDisplay() and readLog() build,
        // since these two are how the test finds the compositor.
        m_process.start(QStringLiteral("weston"),
                        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
                         QStringLiteral("--socket=kadrel-test"), QStringLiteral("--log=") + log()});
        EXPECT_TRUE(m_process.waitForStarted(10000)) << "weston does not start";
        // A started process does not yet serve X clients; the display number becomes known only
        // when the log tells it.
        EXPECT_TRUE(test::waitUntil([this] { return !x11Display().isEmpty(); }, 20000))
            << "weston's XWayland does not listen: " << readLog().toStdString();
    }
    ~Weston()
    {
        // Asked to end first, killed only after ten seconds. The last wait covers the killed case,
        // so the process is gone before its runtime folder is removed.
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // A full path, which Wayland clients accept in place of a name, so the program finds the
    // socket without sharing weston's XDG_RUNTIME_DIR.
    QString waylandDisplay() const { return m_runtime.filePath(QStringLiteral("kadrel-test")); }
    QString x11Display() const
    {
        // A log line ending in "display :1" gives ":1"; without such a line the capture is empty,
        // which is what the constructor's wait polls for.
        return QRegularExpression(QStringLiteral("xserver listening on display (:\\d+)")).match(readLog()).captured(1);
    }
    QString readLog() const
    {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString log() const { return m_runtime.filePath(QStringLiteral("weston.log")); }

    // Declared before the process, so it is destroyed after it.
    QTemporaryDir m_runtime;
    QProcess m_process;
};

// A copy started in the Wayland session, with DISPLAY as given and no platform chosen.
QProcess *startInSession(test::ProgramCopy &copy, const Weston &weston, const QString &display)
{
    return copy.start({}, test::ProgramCopy::Log::Captured, [&](QProcessEnvironment &env) {
        // A platform set for the test run would count as the user's choice, and the session would
        // no longer be examined.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.waylandDisplay());
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        // No display means the variable is absent, not set to an empty text.
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else
            env.insert(QStringLiteral("DISPLAY"), display);
    });
}

} // namespace

TEST(SessionPlatform, InWestonTheProgramRunsOnXWaylandAndWithoutItSaysWhatToInstall)
{
    // Declared before the copies, so the compositor outlives the programs that are connected to
    // it.
    Weston weston;
    ASSERT_FALSE(weston.x11Display().isEmpty());
    test::ProgramCopy copy;
    QProcess *program = startInSession(copy, weston, weston.x11Display());
    // The message is evaluated only on failure, so on success the error output is still unread for
    // the log checks below.
    ASSERT_TRUE(copy.answers(60000)) << "the program does not run: " << program->readAllStandardError().toStdString();
    const test::ToolRun status =
        test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("status")}, copy.instanceEnvironment());
    EXPECT_EQ(status.code, 0) << status.err.toStdString();
    copy.start({QStringLiteral("kill")});
    // The log is read after the end, when it is complete.
    ASSERT_TRUE(program->waitForFinished(30000));
    const QString log = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_EQ(log.count(QStringLiteral("runs on XWayland (DISPLAY=") + weston.x11Display()), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("wayland plugin"), Qt::CaseInsensitive)) << log.toStdString();

    test::ProgramCopy without;
    QProcess *refused = startInSession(without, weston, QString());
    ASSERT_TRUE(refused->waitForFinished(30000));
    // An exit code means something only after a normal exit, so this is checked along with it.
    EXPECT_EQ(refused->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(refused->exitCode(), 1);
    // The whole error output is compared, so any further line beside the advice fails the test.
    EXPECT_EQ(QString::fromLocal8Bit(refused->readAllStandardError()).trimmed(), noXWaylandText());
}
