// The single-instance rule and "kill", with real program processes in a
// temporary program folder.

#include "channel_peers.h"
#include "program_copy.h"

#include "settings/keys.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using kadrel::test::ProgramCopy;
using kadrel::test::RawPeer;

// The second process must end by itself with code 0 inside the 30 s wait while the first is still
// in the Running state. The last check asks the first copy once more, so a first copy that is
// alive but stuck fails too.
TEST(SingleInstance, SecondCopyAsksTheFirstToShowItselfAndEnds)
{
    ProgramCopy run;
    QProcess *first = run.start();
    // The first copy must answer before another is started. Without this wait the two starts would
    // race and either process could become the running one.
    ASSERT_TRUE(run.answers(30000));
    QProcess *second = run.start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(run.answers(1000));
}

TEST(SingleInstance, KillClosesTheRunningCopyWhichSavesItsSettings)
{
    ProgramCopy run;
    QProcess *first = run.start();
    ASSERT_TRUE(run.answers(30000));
    // The killer's end and the first copy's end are separate events, so both are waited for. A
    // killer that had finished would not prove that the copy it asked has closed.
    QProcess *killer = run.start({"kill"});
    ASSERT_TRUE(killer->waitForFinished(30000));
    EXPECT_EQ(killer->exitCode(), 0);
    ASSERT_TRUE(first->waitForFinished(30000));
    // NormalExit rules out an end by a signal or a crash. The two files are looked for after the
    // process has gone, so anything written on its way out is already there.
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(QFileInfo::exists(run.folder().file("kadrel.cfg")));
    EXPECT_TRUE(QFileInfo::exists(run.folder().file("kadrel_lang.cfg")));
}

TEST(SingleInstance, KillWithoutARunningCopyDoesNothing)
{
    ProgramCopy run;
    // The word is in upper case here, unlike the test above. A program that took it for an
    // ordinary start would keep running and fail the wait below.
    QProcess *killer = run.start({"KILL"});
    ASSERT_TRUE(killer->waitForFinished(30000));
    EXPECT_EQ(killer->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(run.folder().file("kadrel.cfg")));
}

TEST(SingleInstance, TerminationSignalSavesAndAStaleSocketIsCleared)
{
    ProgramCopy run;
    QProcess *first = run.start();
    ASSERT_TRUE(run.answers(30000));
    first->terminate(); // SIGTERM
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(run.folder().file("kadrel.cfg")));

    // The first copy has ended by now, so this start in the same folder becomes the running copy.
    QProcess *crashed = run.start();
    ASSERT_TRUE(run.answers(30000));
    crashed->kill(); // SIGKILL leaves the socket file behind
    crashed->waitForFinished(30000);
    // This is the precondition of the last step: without a left-over socket file the next start
    // would have nothing stale to deal with. As the killed process has been waited for, the answer
    // below can come from the new process alone.
    ASSERT_TRUE(QFileInfo::exists(run.socket()));
    run.start();
    EXPECT_TRUE(run.answers(30000));
}

namespace {

// kadrelctl status against the copy; empty, and a test failure, when it does not answer.
QJsonObject statusOf(const ProgramCopy &run)
{
    const kadrel::test::ToolRun status =
        kadrel::test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("status")}, run.instanceEnvironment());
    // Output that is not a JSON object parses to an empty one, so the single isEmpty check covers
    // both silence and garbage. ADD_FAILURE is used because an ASSERT cannot stand in a function
    // that returns a value; the caller goes on with the empty object and its lookups come back
    // undefined.
    const QJsonObject json = QJsonDocument::fromJson(status.out.toUtf8()).object();
    if (json.isEmpty())
        ADD_FAILURE() << "kadrelctl status: code " << status.code << ": " << (status.out + status.err).toStdString();
    return json;
}

// Polls about every 5 ms and gives up with false after 60 s. The condition runs before the limit
// is looked at, so it is tried at least once, and it may have side effects: the flood test does
// its writing inside it.
bool waitFor(const std::function<bool()> &condition)
{
    const QDeadlineTimer limit(60000);
    while (!condition()) {
        if (limit.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

TEST(SingleInstance, FloodsOfIdlePeersLongLinesAndUnreadAnswersLeaveTheCopyAnsweringAndAlone)
{
    ProgramCopy run;
    // On air: a string file of one 20 MB line.
    run.folder().write(QStringLiteral("big.txt"), '1' + QByteArray(20 * 1024 * 1024, 'A') + "\r\n");
    // The path is stored before the program starts, so the copy finds it in its own kadrel.cfg at
    // start.
    ASSERT_EQ(kadrel::test::runTool(QStringLiteral("kadrelctl"),
                                    {QStringLiteral("settings"), QStringLiteral("set"), kadrel::key::StartStringFile,
                                     run.folder().file(QStringLiteral("big.txt")), QStringLiteral("--file"),
                                     run.folder().file(QStringLiteral("kadrel.cfg"))},
                                    run.instanceEnvironment())
                  .code,
              0);
    QProcess *first = run.start({QStringLiteral("r")});
    ASSERT_TRUE(run.answers(30000));

    // The 2000 sockets below need more descriptors than the usual soft limit of 1024, so this
    // process raises its soft limit to the hard one, which needs no special rights. The first copy
    // is already running and keeps the limit it was started with.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // Holding the peers here keeps their connections open during the later steps, so the status
    // query and the second start happen under the flood. Refused peers are dropped and not
    // counted.
    std::vector<std::unique_ptr<RawPeer>> idle;
    while (idle.size() < 2000) {
        auto peer = std::make_unique<RawPeer>(run.socket());
        if (peer->connected())
            idle.push_back(std::move(peer));
        else if (!QFileInfo::exists(run.socket()))
            break; // the copy stopped listening
        else
            QThread::msleep(1); // its backlog is full for a moment
    }
    EXPECT_EQ(idle.size(), 2000u) << "the copy stopped listening";

    // A new peer once the copy's backlog, full for a moment after the flood, takes it (10 s at most).
    const auto connectedPeer = [&] {
        auto peer = std::make_unique<RawPeer>(run.socket());
        // A refused peer is replaced by a new one, since the connection is made in its
        // constructor. The loop may end with an unconnected peer, so callers must check
        // connected() first.
        for (int tries = 0; !peer->connected() && tries < 10000 && QFileInfo::exists(run.socket()); ++tries) {
            QThread::msleep(1);
            peer = std::make_unique<RawPeer>(run.socket());
        }
        return peer;
    };
    const std::unique_ptr<RawPeer> longLine = connectedPeer();
    ASSERT_TRUE(longLine->connected());
    const QByteArray chunk(1024 * 1024, 'x');
    int sentMb = 0;
    // The chunks hold no line end, so they form one growing request line. Writes 1 to 10 leave the
    // condition false; from the 11th MB on, the server's closing also ends the wait. A failed
    // write ends it at any point.
    EXPECT_TRUE(waitFor([&] { return !longLine->write(chunk) || (++sentMb > 10 && longLine->closedByServer()); }))
        << "a 10 MB request line is not taken whole";

    const std::unique_ptr<RawPeer> unread = connectedPeer();
    ASSERT_TRUE(unread->connected());
    // One write is 4096 times 5 bytes, 20480 bytes of requests, and the answers are not read. The
    // wait below ends when a write fails.
    const QByteArray pings = QByteArray("ping\n").repeated(4096);
    EXPECT_TRUE(waitFor([&] { return !unread->write(pings); })) << "unread answers are not queued without bound";

    const QJsonObject status = statusOf(run);
    EXPECT_EQ(status.value("programFolder").toString(), run.folder().path());
    // A missing "ticker" or "running" gives an undefined value, which is not equal to true, so an
    // incomplete status fails here as well.
    EXPECT_EQ(status.value("ticker").toObject().value("running"), QJsonValue(true));
    QProcess *second = run.start();
    ASSERT_TRUE(second->waitForFinished(30000)) << "a second copy started beside the first";
    EXPECT_EQ(first->state(), QProcess::Running);
}

// Another local user holds the usual fallback folder (open to all, with a
// server of its own in it): the program and kadrelctl go around it and tell
// that user nothing.
TEST(SingleInstance, AnotherUsersFallbackFolderNeitherBlocksNorHearsTheProgram)
{
    // Declared before the copy, so the environment is in place when the copy is made and is torn
    // down after it.
    kadrel::test::FallbackRuntimeEnvironment environment;
    ProgramCopy run;
    const QString heard = environment.temporaryFolder() + QStringLiteral("/heard");
    const QString name = run.instanceEnvironment().value(QStringLiteral("KADREL_INSTANCE"));
    const auto impostor = kadrel::test::OtherUserPeer::serve(environment.usualFolder(), name, heard);
    const QString impostorSocket = environment.usualFolder() + u'/' + name + QStringLiteral(".sock");
    // Both checks secure the setting: the other server's socket must exist and its folder must
    // belong to a different user, or the rest would prove nothing.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(impostorSocket); }));
    ASSERT_NE(QFileInfo(environment.usualFolder()).ownerId(), ::geteuid());

    QProcess *program = run.start();
    // Ends on either outcome, an early end of the program or its socket appearing somewhere other
    // than the impostor's. run.socket() is asked again in each round, as its answer may change
    // once the program has chosen a folder.
    ASSERT_TRUE(waitFor([&] {
        return program->state() != QProcess::Running
               || (run.socket() != impostorSocket && QFileInfo::exists(run.socket()));
    }));
    EXPECT_EQ(program->state(), QProcess::Running) << "the program ended at once";
    ASSERT_TRUE(run.answers(30000));
    // The folder in the answer shows that kadrelctl reached this copy and not the other user's
    // server.
    EXPECT_EQ(statusOf(run).value("programFolder").toString(), run.folder().path());
    // The lambda reads the file when the expectation fails, as gtest evaluates a streamed message
    // in that case alone.
    EXPECT_FALSE(QFileInfo::exists(heard)) << "the other user heard: " << [&] {
        QFile file(heard);
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }();
}
