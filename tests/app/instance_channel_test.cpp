// The single-instance channel's server on a simulated clock, with raw peers:
// its bounds on what a peer may do, its re-listening, and the folder it puts
// its socket in when $XDG_RUNTIME_DIR is unset.

#include "app/instance_channel.h"
#include "common/simulated_clock.h"
#include "channel_peers.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kadrel;
using kadrel::test::RawPeer;

namespace {

// Runs this thread's events until the condition holds; a minute without it is a failure.
bool pumpUntil(const std::function<bool()> &condition)
{
    // Measured in real time, apart from the simulated clock, so a test whose simulated time stands
    // still can still fail here.
    const QDeadlineTimer limit(60000);
    while (!condition()) {
        if (limit.hasExpired())
            return false;
        // Returns as soon as no events are pending, so the condition is polled in a tight loop;
        // the 10 ms only caps one round of busy events.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Server and raw peers share this one thread: the server answers only while a test pumps events,
// so a check on a reply goes through pumpUntil.
class InstanceChannelServer : public testing::Test {
protected:
    InstanceChannelServer()
    {
        // The "got " prefix tells the handler's answers from the "ok" of a verb.
        channel.setHandler([](const QString &line) { return QStringLiteral("got ") + line; });
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // channel that never listened.
        ASSERT_EQ(channel.listen(), InstanceChannel::Listen::Started) << channel.refusal().toStdString();
    }
    QString path() const { return InstanceChannel::socketPath(name); }

    // Members are built in this order and destroyed in reverse: the channel takes the clock and
    // the name, so it has to be declared after both.
    SimulatedClock clock{test::at("13.10.2010 12:00:00")};
    // The process id keeps test processes running at the same time off each other's socket.
    QString name = QStringLiteral("channel-test-%1").arg(QCoreApplication::applicationPid());
    InstanceChannel channel{clock, name};
};

// The program's verbs are the channel's own rows: answered "ok" after their
// action, never handed to the handler; everything else is the handler's.
TEST_F(InstanceChannelServer, VerbsRunTheirActionAndOtherLinesGoToTheHandler)
{
    QStringList done;
    channel.setVerbAction(InstanceChannel::Verb::Show, [&] { done.append(QStringLiteral("show")); });
    channel.setVerbAction(InstanceChannel::Verb::Close, [&] { done.append(QStringLiteral("close")); });
    RawPeer peer(path());
    ASSERT_TRUE(peer.connected());
    // Four requests arrive in one write, so the server has to split them at the newlines and
    // answer in order. ping has no action set here and is still answered "ok".
    peer.write("ping\nshow\nclose\nstatus\n");
    EXPECT_TRUE(pumpUntil([&] { return peer.received() == "ok\nok\nok\ngot status\n"; }))
        << peer.received().toStdString();
    EXPECT_EQ(done, (QStringList{QStringLiteral("show"), QStringLiteral("close")}));
}

TEST_F(InstanceChannelServer, PeersThatIdleOverrunALineOrLeaveAnswersUnreadAreClosed)
{
    RawPeer idle(path());
    RawPeer longLine(path());
    RawPeer unread(path());
    RawPeer polite(path());
    ASSERT_TRUE(idle.connected() && longLine.connected() && unread.connected() && polite.connected());

    // One byte over the limit and no newline, so it never becomes a complete request.
    longLine.write(QByteArray(InstanceChannel::maxRequestBytes + 1, 'x'));
    EXPECT_TRUE(pumpUntil([&] { return longLine.closedByServer(); })) << "a line without end is not kept";

    // Requests keep coming, their answers are never read.
    const QByteArray pings = QByteArray("ping\n").repeated(4096);
    // Each round sends 4096 requests of 5 bytes, 20480 bytes, and the loop ends once a write
    // fails.
    EXPECT_TRUE(pumpUntil([&] { return !unread.write(pings); })) << "unread answers are not queued without bound";

    // Each temporary peer is destroyed at the end of its statement; the polite peer's exact answer
    // afterwards shows that the server still works.
    for (int i = 0; i < 20; ++i) // peers that leave before their answer
        RawPeer(path()).write("status\n");
    polite.write("status\n");
    ASSERT_TRUE(pumpUntil([&] { return polite.received().contains('\n'); }));
    EXPECT_EQ(polite.received(), QByteArray("got status\n"));

    // The clock has not moved since the peers connected, so the idle one is now 1 ms short of its
    // limit.
    clock.advance(InstanceChannel::idleCloseMs - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(idle.closedByServer());
    polite.write("hello\n"); // a request restarts the peer's idle time
    ASSERT_TRUE(pumpUntil([&] { return polite.received().endsWith("got hello\n"); }));
    // The idle peer reaches exactly idleCloseMs, while the polite one, whose time restarted at
    // idleCloseMs - 1, has been idle for 1 ms.
    clock.advance(1);
    EXPECT_TRUE(pumpUntil([&] { return idle.closedByServer(); })) << "an idle peer is closed";
    EXPECT_FALSE(polite.closedByServer());
}

TEST_F(InstanceChannelServer, BeyondTheCapTheOldestPeersMakeRoom)
{
    std::vector<std::unique_ptr<RawPeer>> peers;
    // Three peers more than the cap, so those at index 0, 1 and 2 have to go.
    for (int i = 0; i < InstanceChannel::maxConnections + 3; ++i) {
        peers.push_back(std::make_unique<RawPeer>(path()));
        ASSERT_TRUE(peers.back()->connected());
        QCoreApplication::processEvents(); // the server accepts in its own time; a peer waits in the backlog
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pumpUntil([&] { return peers[size_t(i)]->closedByServer(); })) << "peer " << i;
    for (size_t i = 3; i < peers.size(); ++i)
        EXPECT_FALSE(peers[i]->closedByServer()) << "peer " << i;
    // Comes after the checks above because the cap is full again: this connection needs room too.
    RawPeer newest(path());
    newest.write("hello\n");
    EXPECT_TRUE(pumpUntil([&] { return newest.received() == "got hello\n"; }));
}

TEST_F(InstanceChannelServer, ListensAgainWhenTheListeningSocketFailsOrIsRemoved)
{
    // No descriptor left for the server's accept: Qt closes the listening socket.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> hogs;
    {
        // Connects before the descriptors run out, since the peer needs one itself; the kernel
        // completes the connection without an accept.
        RawPeer waiting(path()); // queued in the backlog, never accepted
        ASSERT_TRUE(waiting.connected());
        rlimit tight = saved;
        // Only the soft limit is lowered, so it can be raised again without privilege. With 20
        // entries listed it becomes 28, and a few opens use up the rest instead of thousands.
        tight.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size() + 8);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
            hogs.push_back(fd);
        // Kept in a variable and asserted only after the descriptors are closed and the limit
        // restored; an assertion here would return early and leave later tests starved.
        const bool closed = pumpUntil([&] { return !channel.isListening(); });
        for (int fd : hogs)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        ASSERT_TRUE(closed);
    }
    EXPECT_FALSE(RawPeer(path()).connected());

    // The retry runs inside advance: the channel listens again without any events being pumped.
    clock.advance(InstanceChannel::relistenMs);
    EXPECT_TRUE(channel.isListening());
    RawPeer after(path());
    ASSERT_TRUE(after.connected());
    after.write("hello\n");
    EXPECT_TRUE(pumpUntil([&] { return after.received() == "got hello\n"; }));

    // The socket file cleaned away from under the listening server.
    ASSERT_TRUE(QFile::remove(path()));
    // Removing the file leaves the old socket open but unreachable by its path, so the periodic
    // check has to notice the loss and bind anew.
    clock.advance(InstanceChannel::relistenMs);
    RawPeer found(path());
    ASSERT_TRUE(found.connected());
    found.write("hello\n");
    EXPECT_TRUE(pumpUntil([&] { return found.received() == "got hello\n"; }));
}

// $XDG_RUNTIME_DIR unset, the temporary folder and the cache folder private to the test.
class FallbackRuntimeFolder : public testing::Test {
protected:
    static QString folderOf(const QString &socket) { return QFileInfo(socket).absolutePath(); }
    test::FallbackRuntimeEnvironment m_environment;
};

TEST_F(FallbackRuntimeFolder, UsualFolderServesOnlyWhenItIsThisUsersPrivateDirectory)
{
    const QString usual = m_environment.usualFolder();
    const QByteArray native = QFile::encodeName(usual);
    const QString elsewhere = m_environment.temporaryFolder() + QStringLiteral("/elsewhere");
    // Mode 0700 and our own, so the symlink case below can be refused only for being a symlink.
    ASSERT_EQ(::mkdir(QFile::encodeName(elsewhere).constData(), 0700), 0);

    struct Case {
        const char *what;
        // Puts the usual folder into the state under test, starting from nothing at that path.
        std::function<void()> prepare;
        bool usable;
    };
    // The open folder gets its mode from chmod because the umask would trim the one given to
    // mkdir.
    const Case cases[] = {
        {"missing: made private", [] {}, true},
        {"ours, 0700", [&] { ::mkdir(native.constData(), 0700); }, true},
        {"ours, open to all",
         [&] {
             ::mkdir(native.constData(), 0700);
             ::chmod(native.constData(), 0777);
         },
         false},
        {"another user's, 0700",
         [&] {
             ::mkdir(native.constData(), 0700);
             // Giving a folder away needs privilege, so this case fails when the tests run as an
             // ordinary user.
             ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
         },
         false},
        {"a symlink to a private folder of ours",
         [&] { ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), native.constData()), 0); }, false},
        {"a file", [&] { QFile(usual).open(QIODevice::WriteOnly); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A file or symlink goes first: removeRecursively on a link would empty the folder it
        // points to.
        QFile::remove(usual);
        QDir(usual).removeRecursively();
        // Without this, a fallback folder remembered from an earlier case could decide the next
        // one.
        QFile::remove(m_environment.cacheFolder() + QStringLiteral("/kadrel/runtime-folder"));
        c.prepare();

        // Asking for the path also creates the folder, as the lstat right after relies on.
        const QString folder = folderOf(InstanceChannel::socketPath(QStringLiteral("x")));
        struct stat st {};
        // lstat does not follow links, so a symlink returned as the folder would fail the
        // directory check.
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        // The mask includes the setuid, setgid and sticky bits, so none of them may be set either.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        if (c.usable) {
            EXPECT_EQ(folder, usual);
        } else {
            EXPECT_NE(folder, usual);
            EXPECT_NE(folder, elsewhere);
            EXPECT_TRUE(folder.startsWith(usual + u'-')) << folder.toStdString();
            EXPECT_EQ(folderOf(InstanceChannel::socketPath(QStringLiteral("x"))), folder)
                << "every later start and client finds the same folder";
        }
    }
}

TEST_F(FallbackRuntimeFolder, PeersOfAnotherUserAreNeitherBelievedNorAnswered)
{
    const QString tmp = m_environment.temporaryFolder();
    const QString name = QStringLiteral("other-user");
    const QString heard = tmp + QStringLiteral("/heard");
    const auto impostor = test::OtherUserPeer::serve(tmp + QStringLiteral("/impostor"), name, heard);
    const QString impostorSocket = tmp + QStringLiteral("/impostor/") + name + QStringLiteral(".sock");
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(impostorSocket); }));

    // The other user's server stands where ours belongs: not believed, told nothing, and no obstacle.
    const QString ours = InstanceChannel::socketPath(name);
    // A rename keeps the socket bound and its owner unchanged, so the other user's server now
    // answers at our path.
    ASSERT_EQ(::rename(QFile::encodeName(impostorSocket).constData(), QFile::encodeName(ours).constData()), 0);
    EXPECT_EQ(InstanceChannel::request(QStringLiteral("status"), 3000, name), std::nullopt);
    SimulatedClock clock{test::at("13.10.2010 12:00:00")};
    InstanceChannel channel(clock, name);
    channel.setHandler([](const QString &) { return QStringLiteral("for this user only"); });
    EXPECT_EQ(channel.listen(), InstanceChannel::Listen::Started);
    // Checked after both the request and the listen, so a word sent by either would show.
    EXPECT_FALSE(QFileInfo::exists(heard)) << "the other user heard something";

    // The other user reaches our socket through a door left open: the server says nothing.
    const QString door = tmp + QStringLiteral("/door.sock");
    // A hard link is a second name for the same socket, outside the private folder that the other
    // user cannot enter.
    ASSERT_EQ(::link(QFile::encodeName(ours).constData(), QFile::encodeName(door).constData()), 0);
    // Connecting takes write permission on the socket itself.
    ASSERT_EQ(::chmod(QFile::encodeName(door).constData(), 0777), 0);
    const QString answer = tmp + QStringLiteral("/answer");
    const auto asker = test::OtherUserPeer::ask(door, answer);
    // Pumping also runs our server, which has to deal with the connection before the asking
    // process can end.
    ASSERT_TRUE(pumpUntil([&] { return asker->state() == QProcess::NotRunning; }));
    // Without this check an asker that never got through would leave the same empty answer and
    // pass.
    EXPECT_EQ(asker->exitCode(), 0) << "the other user could not even connect";
    QFile answered(answer);
    ASSERT_TRUE(answered.open(QIODevice::ReadOnly));
    EXPECT_EQ(answered.readAll(), QByteArray());
}

} // namespace
