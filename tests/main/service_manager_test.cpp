// The program as a systemd service: it says it is ready, feeds the watchdog
// from its UI thread, and says it stops, on a notify socket of the test's own.

#include "media_fixture.h"
#include "program_copy.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace kadrel;

namespace {

// The service manager's end: a datagram socket that collects what it is told.
class NotifySocket {
public:
    NotifySocket() : m_path(m_folder.filePath(QStringLiteral("notify")))
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(m_path).constData(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    }
    ~NotifySocket() { ::close(m_fd); }

    QString path() const { return m_path; }
    // What was sent so far, one message each.
    const QStringList &messages()
    {
        char buffer[512];
        ssize_t got;
        while ((got = ::recv(m_fd, buffer, sizeof(buffer), 0)) > 0)
            m_messages.append(QString::fromUtf8(buffer, int(got)));
        return m_messages;
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
    int m_fd = -1;
    QStringList m_messages;
};

} // namespace

TEST(ServiceManager, TheProgramTellsItIsReadyFeedsTheWatchdogAndTellsItStops)
{
    NotifySocket notify;
    test::ProgramCopy copy;
    QProcess *program = copy.start({}, test::ProgramCopy::Log::Forwarded, [&](QProcessEnvironment &env) {
        env.insert(QStringLiteral("NOTIFY_SOCKET"), notify.path());
        env.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("1000000"));
    });
    ASSERT_TRUE(test::waitUntil([&] { return notify.messages().contains("READY=1"); }, 60000)) << "no READY=1";
    ASSERT_TRUE(test::waitUntil([&] { return notify.messages().count("WATCHDOG=1") >= 3; }, 30000))
        << "the watchdog is not fed: " << notify.messages().join(' ').toStdString();
    EXPECT_EQ(notify.messages().first(), "READY=1") << "the watchdog is fed only once the program is ready";
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(notify.messages().last(), "STOPPING=1");
}
