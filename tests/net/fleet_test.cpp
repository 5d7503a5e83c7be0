/*
 * Runs screen senders against FTP servers started on the local machine and checks what ends up in
 * the server's folder, in the local record of sent files and in the log. The fixture pairs a
 * server folder with a screen's program folder and builds send requests from the state on disk, so
 * a test writes its files first, then builds a request, then sends. Later tests build their own
 * surroundings: four threads sending to two kinds of server, a periodic sender driven by a test
 * clock, and a server that refuses logins. Between them stand plain checks of names, paths,
 * picture headers and status JSON that need no server.
 */
#include "net/dial_link.h"
#include "net/fleet_layout.h"
#include "net/ftp_upload.h"
#include "net_fixture.h"
#include "net/fleet_sender.h"
#include "net/ftp_client.h"
#include "net/screen_status.h"

#include "common/error.h"
#include "settings/component_table.h"
#include "settings/fields.h"
#include "settings/net_keys.h"
#include "settings/setting_value.h"
#include "test_support.h"
#include "local_server.h"
#include "vsftpd_server.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace kadrel {
namespace {

using test::ProgramFolder;
using test::VsftpdServer;

// A source that breaks off after some bytes, as a transfer does when its program dies or its link drops.
class BrokenSource : public QIODevice {
public:
    // The device opens itself, so a test can hand it straight to an upload. The count is the
    // number of bytes it delivers before reads start to fail.
    explicit BrokenSource(qint64 breaksAfter) : m_left(breaksAfter) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // -1 is a read error, where 0 would mean no data for now; the upload has to see a failure
        // and not a short but complete file.
        if (m_left <= 0)
            return -1;
        // The last good read is shortened to what is left, so the break comes exactly at the
        // chosen count: with 1000 left and a request for 4096 it gives 1000, and the next call
        // fails.
        const qint64 n = std::min(maxSize, m_left);
        std::memset(data, 'x', size_t(n));
        m_left -= n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_left;
};

// Tells whether a file was replaced: a new file renamed over an old one brings its own inode, even
// when name and content are the same. A path that cannot be read gives 0.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

class FleetServer : public ::testing::Test {
protected:
    // The server has to run before the account is set, because its port is asked for here. A
    // failed ASSERT in SetUp makes gtest skip the test body, so no test runs without a server.
    void SetUp() override
    {
        ASSERT_TRUE(server.start(root.path())) << server.failure().toStdString();
        client.setAccount({QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(VsftpdServer::user),
                           QString::fromLatin1(VsftpdServer::password)});
    }

    // Builds a send as the screen would make it now. The sent record and the protocol folder are
    // read during this call, so call it after the local files are written, and again after each
    // send; an old request does not know what went up since.
    fleet::SendRequest request(const QString &screen, const QString &id = QString(32, u'a'))
    {
        fleet::SendRequest r;
        r.remoteFolder = QStringLiteral("fleet");
        r.screenName = screen;
        r.state.screenName = screen;
        r.state.id = id;
        // A fixed time with a fixed offset makes two requests for one screen and id carry equal
        // states, which lets a test compare the server's status.json with a freshly built one byte
        // for byte.
        r.state.sentAt = QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone(3 * 3600));
        r.state.periodSeconds = 300;
        r.takePicture = false;
        r.protocolFolder = local.file(QStringLiteral("protocol"));
        r.sentFile = local.file(QString::fromLatin1(fleet::sentFileName));
        r.sentKey = QStringLiteral("127.0.0.1/fleet/screens/") + screen;
        r.sentBefore = fleet::readSent(r.sentFile);
        // Needs the record read on the line before: files already listed there under this key are
        // left out of the pending ones.
        r.protocolFiles = fleet::pendingProtocolFiles(r.protocolFolder, r.sentBefore, r.sentKey);
        return r;
    }

    ProgramFolder root;  // the server's files
    ProgramFolder local; // the screen's program folder
    // Declared after the folders, so it is destroyed before them; the server object is gone before
    // the folder it serves.
    VsftpdServer server;
    FtpClient client;
};

// Covers both cases of a broken transfer: one where a whole file already has the real name, and
// one where nothing has it yet.
TEST_F(FleetServer, ATransferCutMidwayLeavesNoPartialFileUnderItsRealName)
{
    QByteArray whole(200000, 'a');
    QBuffer first(&whole);
    first.open(QIODevice::ReadOnly);
    client.storeRenamed(first, whole.size(), QStringLiteral("fleet/screens/hall"), QStringLiteral("screen.png"));
    const QString real = root.file(QStringLiteral("fleet/screens/hall/screen.png"));
    ASSERT_EQ(QFileInfo(real).size(), whole.size());

    // Breaks at 70000 of the 300000 bytes announced. The size check below would see 70000 if the
    // upload wrote straight to the real name, and no file if it removed the old one first.
    BrokenSource cut(70000);
    EXPECT_THROW(client.storeRenamed(cut, 300000, QStringLiteral("fleet/screens/hall"), QStringLiteral("screen.png")),
                 Error);
    EXPECT_EQ(QFileInfo(real).size(), whole.size()) << "the last whole picture stays under the real name";
    // No status.json was stored before, so after this failure the name must still be absent.
    BrokenSource cutNew(1000);
    EXPECT_THROW(client.storeRenamed(cutNew, 5000, QStringLiteral("fleet/screens/hall"), QStringLiteral("status.json")),
                 Error);
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("fleet/screens/hall/status.json"))));
}

TEST_F(FleetServer, EachProtocolFileGoesUpOnceAndAKilledSenderSendsItAgainRatherThanLosingIt)
{
    // Two files carry twelve-digit names and count as protocol files; the journal and notes.csv
    // lie in the same folder to show that the choice goes by the name and not by the folder or the
    // extension alone.
    local.write(QStringLiteral("protocol/202612160905.csv"), "0 повтор ;20261216_09_01_00;1;0;first \r\n");
    local.write(QStringLiteral("protocol/202612160910.csv"), "1 повтор ;20261216_09_06_00;1;0;second \r\n");
    local.write(QStringLiteral("protocol/kadrel_protocol.journal"), "not a protocol file");
    local.write(QStringLiteral("protocol/notes.csv"), "not one either");

    fleet::SendRun run = fleet::send(client, request(QStringLiteral("hall")));
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(run.protocolSent, QStringList({"202612160905.csv", "202612160910.csv"}));
    const QString remote = root.file(QStringLiteral("fleet/screens/hall/protocol/"));
    EXPECT_EQ(QDir(remote).entryList(QDir::Files), QStringList({"202612160905.csv", "202612160910.csv"}));
    // With no other copy found, the state goes up as it was given, so a second request with the
    // same fixed time and id yields the same JSON.
    EXPECT_EQ(root.read(QStringLiteral("fleet/screens/hall/status.json")), screenstatus::toJson(request("hall").state));

    // Sent and remembered: the next send sends only what is new.
    local.write(QStringLiteral("protocol/202612160915.csv"), "2 повтор ;20261216_09_11_00;1;0;third \r\n");
    // Content alone could not show a repeated upload, since it would be identical; the inode
    // changes if the file is stored again.
    const ino_t before = inodeOf(remote + "202612160905.csv");
    run = fleet::send(client, request(QStringLiteral("hall")));
    EXPECT_EQ(run.protocolSent, QStringList({"202612160915.csv"}));
    EXPECT_EQ(inodeOf(remote + "202612160905.csv"), before) << "a file sent once is not sent again";

    // A program killed after the server had the file but before it was
    // remembered leaves the record without it: the file goes up again.
    fleet::SentRecord sent = fleet::readSent(local.file(QString::fromLatin1(fleet::sentFileName)));
    // Rebuilds the state after such a kill by taking one line out of the record, while the file
    // itself stays on the server.
    sent.remove(fleet::sentLine(request("hall").sentKey, QStringLiteral("202612160915.csv")));
    fleet::writeSent(local.file(QString::fromLatin1(fleet::sentFileName)), sent);
    const ino_t third = inodeOf(remote + "202612160915.csv");
    run = fleet::send(client, request(QStringLiteral("hall")));
    EXPECT_EQ(run.protocolSent, QStringList({"202612160915.csv"}));
    // A different inode proves a real second upload. The old and the new file exist side by side
    // until the rename, so they cannot share a number.
    EXPECT_NE(inodeOf(remote + "202612160915.csv"), third);
    EXPECT_EQ(root.read(QStringLiteral("fleet/screens/hall/protocol/202612160915.csv")),
              local.read(QStringLiteral("protocol/202612160915.csv")));

    // Another server or screen folder has seen none of them.
    fleet::SendRequest other = request(QStringLiteral("hall"));
    // Only the key differs; folder and record are the same. All three files are pending again,
    // because the record's lines begin with the first key.
    other.sentKey = QStringLiteral("other/fleet/screens/hall");
    EXPECT_EQ(fleet::pendingProtocolFiles(other.protocolFolder, other.sentBefore, other.sentKey).size(), 3);
}

TEST_F(FleetServer, ASendThatFailsReportsWhyAndRemembersOnlyWhatReachedTheServer)
{
    local.write(QStringLiteral("protocol/202612160905.csv"), "0 повтор ;20261216_09_01_00;1;0;first \r\n");
    // Built while the server still runs, with one file pending. The empty protocolSent below
    // therefore comes from the failed send and not from having nothing to send.
    fleet::SendRequest r = request(QStringLiteral("hall"));
    server.stop();
    const fleet::SendRun run = fleet::send(client, r);
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_TRUE(run.protocolSent.isEmpty());
    EXPECT_TRUE(fleet::readSent(r.sentFile).isEmpty());
}

// The record holds the size a file had when it went up, so a file that has grown since no longer
// matches its entry and becomes pending again.
TEST_F(FleetServer, AProtocolFileThatGrewAfterItWasSentGoesUpAgain)
{
    const QString name = QStringLiteral("202612160905.csv");
    local.write("protocol/" + name, "0 повтор ;20261216_09_01_00;1;0;first \r\n");
    ASSERT_EQ(fleet::send(client, request(QStringLiteral("hall"))).protocolSent, QStringList{name});

    // The exit flush, or a restart in the same minute, adds to the file after it went up.
    const QByteArray grown = local.read("protocol/" + name) + "1 повтор ;20261216_09_05_30;1;0;second \r\n";
    local.write("protocol/" + name, grown);
    fleet::SendRun run = fleet::send(client, request(QStringLiteral("hall")));
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(run.protocolSent, QStringList{name});
    EXPECT_EQ(root.read("fleet/screens/hall/protocol/" + name), grown);
    // A copy kept beside the first would carry an underscore and the sender's id in its name, so
    // the pattern *_* finds it. The sender must recognise the file on the server as its own and
    // replace it.
    EXPECT_TRUE(QDir(root.file("fleet/screens/hall/protocol")).entryList({"*_*"}, QDir::Files).isEmpty())
        << "its own earlier copy is replaced, not kept beside";
    EXPECT_TRUE(fleet::send(client, request(QStringLiteral("hall"))).protocolSent.isEmpty())
        << "sent at its size, it stays sent";

    // A record kept before sizes were: its files stay sent.
    local.write(QString::fromLatin1(fleet::sentFileName), (request("hall").sentKey + '\t' + name + '\n').toUtf8());
    local.write("protocol/" + name, grown + grown);
    EXPECT_TRUE(request(QStringLiteral("hall")).protocolFiles.isEmpty());
}

// Plays two program folders with different ids but one screen name. They learn of each other
// through the status.json they both write, and a protocol file whose plain name is taken by the
// other goes up with the sender's id in its name.
TEST_F(FleetServer, TwoCopiesUnderOneNameSeeEachOtherAndNeitherReplacesTheOthersProofOfPlay)
{
    const QString idA(32, u'a');
    const QString idB(32, u'b');
    const QString first = QStringLiteral("202612160905.csv");
    ProgramFolder localB;
    local.write("protocol/" + first, "0 повтор ;20261216_09_01_00;1;0;shown on A \r\n");
    localB.write("protocol/" + first, "0 повтор ;20261216_09_02_00;1;0;shown on B \r\n");
    fleet::SendRequest a = request(QStringLiteral("hall"), idA);
    fleet::SendRun runA = fleet::send(client, a);
    ASSERT_TRUE(runA.error.isEmpty()) << runA.error.toStdString();
    EXPECT_TRUE(runA.otherCopies.isEmpty());

    // B, a clone with the same screen name, sends a minute later.
    fleet::SendRequest b = request(QStringLiteral("hall"), idB);
    // One minute after A's status, well within twice A's period of 300 seconds, so B has to count
    // A as alive.
    b.state.sentAt = a.state.sentAt.addSecs(60);
    b.protocolFolder = localB.file(QStringLiteral("protocol"));
    b.sentFile = localB.file(QString::fromLatin1(fleet::sentFileName));
    // Worked out anew against an empty record. request() used A's folder and A's record, where
    // this name is already marked as sent, so its list would be empty for B.
    b.protocolFiles = fleet::pendingProtocolFiles(b.protocolFolder, {}, b.sentKey);
    FtpClient clientB;
    clientB.setAccount({QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(VsftpdServer::user),
                        QString::fromLatin1(VsftpdServer::password)});
    const fleet::SendRun runB = fleet::send(clientB, b);
    ASSERT_TRUE(runB.error.isEmpty()) << runB.error.toStdString();
    // B reads the status A left before it writes its own, which is how A's id gets into this run
    // and into otherIds of the status checked below.
    EXPECT_EQ(runB.otherCopies.keys(), QStringList{idA});
    const std::optional<screenstatus::Summary> status =
        screenstatus::read(root.read(QStringLiteral("fleet/screens/hall/status.json")));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->id, idB);
    EXPECT_EQ(status->otherIds, QStringList{idA});
    const QString remote = QStringLiteral("fleet/screens/hall/protocol/");
    EXPECT_EQ(root.read(remote + first), local.read("protocol/" + first)) << "A's file is not replaced";
    // The id goes between the time and the extension, so the name still passes isProtocolFileName,
    // as the loop further down checks.
    EXPECT_EQ(root.read(remote + "202612160905_" + idB + ".csv"), localB.read("protocol/" + first));

    // A, at its next send, finds B; a new file of A goes up under A's own name from the start.
    const QString second = QStringLiteral("202612160910.csv");
    local.write("protocol/" + second, "1 повтор ;20261216_09_06_00;1;0;shown on A \r\n");
    // Built again and not reused, so that it takes in the new local file and the record left by
    // A's first send.
    a = request(QStringLiteral("hall"), idA);
    a.state.sentAt = b.state.sentAt.addSecs(60);
    runA = fleet::send(client, a);
    ASSERT_TRUE(runA.error.isEmpty()) << runA.error.toStdString();
    EXPECT_EQ(runA.otherCopies.keys(), QStringList{idB});
    EXPECT_EQ(root.read(remote + "202612160910_" + idA + ".csv"), local.read("protocol/" + second));
    // The plain name was free on the server this time, yet A does not take it: once another copy
    // is known, new files carry the id at once.
    EXPECT_FALSE(QFile::exists(root.file(remote + second)));
    for (const QString &name : QDir(root.file(remote)).entryList(QDir::Files))
        EXPECT_TRUE(fleet::isProtocolFileName(name)) << name.toStdString();

    // B went quiet: twice its period after its last status, A counts it no more.
    a = request(QStringLiteral("hall"), idA);
    // The status on the server is now A's own, so what A knows of B's last send has to be carried
    // from the previous run by the caller.
    a.otherCopies = runA.otherCopies;
    // B's status expires 2 * 300 = 600 seconds after it was sent; 601 is the first whole second
    // past that.
    a.state.sentAt = b.state.sentAt.addSecs(2 * 300 + 1);
    runA = fleet::send(client, a);
    EXPECT_TRUE(runA.otherCopies.isEmpty());
    EXPECT_TRUE(screenstatus::read(root.read(QStringLiteral("fleet/screens/hall/status.json")))->otherIds.isEmpty());
}

TEST_F(FleetServer, WhatTheFleetAndADownloadWriteInTheGroupsFolderIsTheGroupsUnderAnyUmask)
{
    // Sets the group bit on the folder and gives the group full access, as in a program folder
    // shared by several users.
    ASSERT_EQ(::chmod(QFile::encodeName(local.path()).constData(), 02770), 0);
    local.write(QStringLiteral("protocol/202612160905.csv"), "0 повтор ;20261216_09_01_00;1;0;first \r\n");
    root.write(QStringLiteral("content/news.str"), "news\r\n");
    // The umask belongs to the whole process and would cut new files from 0666 to 0600. It is put
    // back before the first ASSERT, because a failing ASSERT leaves the function and the later
    // tests would inherit it.
    const mode_t umaskBefore = ::umask(077);
    const fleet::SendRun run = fleet::send(client, request(QStringLiteral("hall")));
    QString writeError;
    const QString id = fleet::copyId(local.file(QString::fromLatin1(fleet::idFileName)), &writeError);
    client.retrieve(QStringLiteral("content"), QStringLiteral("news.str"), local.file(QStringLiteral("news.str")));
    ::umask(umaskBefore);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_TRUE(writeError.isEmpty()) << writeError.toStdString();
    // One file from each writer: the sent record from the send, the id from copyId, and the
    // download from retrieve.
    for (const char *name : {fleet::sentFileName, fleet::idFileName, "news.str"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(local.file(QString::fromLatin1(name))).constData(), &info), 0) << name;
        // The mask drops the file type and the special bits, leaving the permissions: read and
        // write for owner and group, nothing for others, despite the umask of 077.
        EXPECT_EQ(info.st_mode & 0777, 0660u) << name;
    }
}

// The id must stay the same from call to call, since other screens tell copies apart by it. A file
// that does not hold a valid id is replaced, and the new id is then kept in the same way.
TEST(FleetSender, ACopyKeepsItsIdAndMakesANewOneForAMissingOrDamagedFile)
{
    ProgramFolder folder;
    const QString file = folder.file(QString::fromLatin1(fleet::idFileName));
    QString writeError;
    const QString id = fleet::copyId(file, &writeError);
    EXPECT_TRUE(fleet::isCopyId(id)) << id.toStdString();
    EXPECT_EQ(fleet::copyId(file, &writeError), id);
    EXPECT_EQ(folder.read(QString::fromLatin1(fleet::idFileName)).trimmed(), id.toLatin1());
    folder.write(QString::fromLatin1(fleet::idFileName), "not an id\n");
    const QString remade = fleet::copyId(file, &writeError);
    EXPECT_TRUE(fleet::isCopyId(remade));
    EXPECT_NE(remade, id);
    EXPECT_EQ(fleet::copyId(file, &writeError), remade);
    EXPECT_TRUE(writeError.isEmpty());
}

// Four screens sending without a pause for a while: every send lands.
// pyftpdlib's active mode stops serving a connection whose descriptor number
// an earlier active transfer of another session had (a few sends in a
// hundred time out there with active data connections).
// KADREL_FLEET_SERVER_SECONDS makes the run longer (a soak by hand).
TEST(FleetServers, FourScreensSendingWithoutPauseLandEverySendOnVsftpdAndPyftpdlib)
{
    bool set = false;
    const int seconds = qEnvironmentVariableIntValue("KADREL_FLEET_SERVER_SECONDS", &set);
    // Counted in 64 bits so that a long run given in seconds does not overflow when turned into
    // milliseconds. Zero, a negative number or text that is no number gives the usual 12 seconds.
    const qint64 runMs = (set && seconds > 0 ? seconds : 12) * qint64(1000);
    for (const char *kind : {"vsftpd", "pyftpdlib"}) {
        SCOPED_TRACE(kind);
        ProgramFolder root;
        VsftpdServer vsftpd;
        test::LocalServer pyftpdlib;
        FtpAccount account{QStringLiteral("127.0.0.1"), 0, QString::fromLatin1(VsftpdServer::user),
                           QString::fromLatin1(VsftpdServer::password)};
        if (QByteArray(kind) == "vsftpd") {
            ASSERT_TRUE(vsftpd.start(root.path())) << vsftpd.failure().toStdString();
            account.port = vsftpd.port();
        } else {
            ASSERT_TRUE(pyftpdlib.startFtp(root.path(), QStringLiteral("screen"), QStringLiteral("secret")))
                << pyftpdlib.failure().toStdString();
            account = {QStringLiteral("127.0.0.1"), pyftpdlib.port(), QStringLiteral("screen"),
                       QStringLiteral("secret")};
        }
        // Guards the two results below, which all four threads write. Failures are gathered here
        // and judged after the join, on the test's own thread.
        std::mutex mutex;
        QStringList failures;
        int sends = 0;
        // Runs as one screen until the time is up, with its own client and program folder. It
        // captures the locals by reference, so the threads must be joined before this pass of the
        // loop ends.
        const auto screen = [&](const QString &name, QChar idDigit) {
            FtpClient client;
            client.setAccount(account);
            client.setTimeouts(10, 5); // a connection the server no longer serves fails in seconds
            ProgramFolder local;
            const QDeadlineTimer deadline(runMs);
            for (int minute = 0; !deadline.hasExpired(); ++minute) {
                fleet::SendRequest request;
                request.remoteFolder = QStringLiteral("fleet");
                request.screenName = name;
                request.state.screenName = name;
                request.state.id = QString(32, idDigit);
                request.state.periodSeconds = 1;
                request.state.sentAt = QDateTime::currentDateTime();
                request.takePicture = false;
                // A protocol file of some size with each status, as a picture would be.
                request.protocolFolder = local.path();
                request.sentFile = local.file(QString::fromLatin1(fleet::sentFileName));
                // Gives a valid twelve-digit name, for example 202612161007.csv for the eighth
                // round. After a hundred rounds the names repeat, and the size, which grows by one
                // byte a round, differs from the earlier file's.
                const QString file = QStringLiteral("2026121610%1.csv").arg(minute % 100, 2, 10, QLatin1Char('0'));
                local.write(file, QByteArray(100000 + minute, 'x'));
                // Set directly and not through pendingProtocolFiles, so every round uploads a file
                // whatever the record says.
                request.protocolFiles = {file};
                const fleet::SendRun run = fleet::send(client, request);
                // Taken after the send, so the uploads of the four screens overlap and just the
                // counting waits.
                std::lock_guard lock(mutex);
                ++sends;
                if (!run.error.isEmpty())
                    failures.append(name + ": " + run.error);
            }
        };
        std::vector<std::thread> screens;
        for (const char digit : {'a', 'b', 'c', 'd'})
            screens.emplace_back(screen, QStringLiteral("hall-") + QLatin1Char(digit), QLatin1Char(digit));
        for (std::thread &running : screens)
            running.join();
        EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << sends << " sends failed:\n"
                                        << failures.join('\n').toStdString();
        // Guards against an empty success: with hardly any sends, a list without failures would
        // prove nothing.
        EXPECT_GT(sends, 10);
        if (set)
            std::printf("%s: %d sends in %lld s, %lld failed\n", kind, sends, runMs / 1000,
                        static_cast<long long>(failures.size()));
        // Each screen has its own folder, so each must have left a status that can be read.
        for (const char *name : {"hall-a", "hall-b", "hall-c", "hall-d"})
            EXPECT_TRUE(screenstatus::read(root.read(QStringLiteral("fleet/screens/%1/status.json").arg(name))))
                << name;
    }
}

TEST(FleetLayout, ScreenNamesAreLettersDigitsDashAndUnderscore)
{
    Fields fields(componentTable());
    const Component &row = fields.component(key::ScreenName);
    // Each name goes through the setting's own check and through isScreenName, which must agree. A
    // slash or dots would change the path on the server, and the name becomes a folder there.
    const struct {
        const char *name;
        bool accepted;
    } cases[] = {{"hall-2_east", true}, {"", true},    {"Касса", false}, {"a/b", false},
                 {"a b", false},        {"..", false}, {"a\tb", false},  {"x.y", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = refusalOf(row, QString::fromUtf8(c.name));
        EXPECT_EQ(refusal.isEmpty(), c.accepted) << refusal.toStdString();
        // An empty setting is accepted, since screenNameOr supplies a name in its place; the
        // folder check is therefore not asked about it.
        if (*c.name) {
            EXPECT_EQ(fleet::isScreenName(QString::fromUtf8(c.name)), c.accepted);
        }
    }
    EXPECT_EQ(refusalOf(row, "a b"), "SCEdit107: the name may hold only Latin letters, digits, '-' and '_'");
    // All letters are allowed here, so the refusal comes from the length of 65 alone.
    EXPECT_FALSE(refusalOf(row, QString(65, u'a')).isEmpty());
    EXPECT_TRUE(fleet::isScreenName(fleet::screenNameOr(QString())));
    EXPECT_EQ(fields.number(key::ScreenStatusPeriodMin), 5);
    EXPECT_FALSE(fields.isOn(key::SendScreenStatus));
}

TEST(FleetLayout, PathsOnTheServer)
{
    // One slash joins the parts whether or not the remote folder ends in one. An empty folder
    // gives a relative path, while a single slash keeps the path absolute.
    EXPECT_EQ(fleet::screenFolder("/pub/up/", "hall"), "/pub/up/screens/hall");
    EXPECT_EQ(fleet::screenFolder("", "hall"), "screens/hall");
    EXPECT_EQ(fleet::protocolFolder("/", "hall"), "/screens/hall/protocol");
    const QString id(32, u'a');
    // The accepted form is twelve digits, then optionally an underscore and a 32-character
    // lowercase id, then .csv in lowercase. The name with a leading dot and .part must fail, so
    // that an unfinished upload is not taken for a protocol file.
    const struct {
        QString name;
        bool isProtocolFile;
    } names[] = {{"202612161005.csv", true},
                 {"202612161005_" + id + ".csv", true},
                 {".202612161005.csv.part", false},
                 {"2026121610x5.csv", false},
                 {"202612161005_.csv", false},
                 {"202612161005_" + id.left(31) + ".csv", false},
                 {"202612161005_" + id.toUpper() + ".csv", false},
                 {"202612161005-" + id + ".csv", false},
                 {"202612161005.CSV", false}};
    for (const auto &n : names)
        EXPECT_EQ(fleet::isProtocolFileName(n.name), n.isProtocolFile) << n.name.toStdString();
    EXPECT_EQ(fleet::protocolNameOf("202612161005.csv", id), "202612161005_" + id + ".csv");
}

TEST(FleetLayout, APictureIsShownOnlyWhenItsHeaderNamesASizeWithinTheCap)
{
    // Builds the first 29 bytes of a PNG: signature, chunk length and type, width, height and five
    // zero bytes. The lengths of 8 are given outright because the chunk text begins with zero
    // bytes, where a plain C string would end.
    const auto header = [](const char *signature, const char *chunk, quint32 width, quint32 height) {
        QByteArray bytes = QByteArray(signature, 8) + QByteArray(chunk, 8);
        for (const quint32 value : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char(value >> shift & 0xff));
        return bytes + QByteArray(5, '\0');
    };
    const char *png = "\x89PNG\r\n\x1a\n";
    const char *ihdr = "\0\0\0\x0dIHDR";
    // Size and permission to show are separate answers: 641 by 360 is a readable size but over the
    // cap of 640 by 1280. No size at all comes from a zero side, a side of 2^31, a first chunk
    // other than IHDR, a foreign signature, or 23 bytes, one short of the end of the height.
    const struct {
        QByteArray bytes;
        std::optional<QSize> size;
        bool shown;
    } cases[] = {
        {header(png, ihdr, 640, 360), QSize(640, 360), true},
        {header(png, ihdr, 640, 1280), QSize(640, 1280), true},
        {header(png, ihdr, 641, 360), QSize(641, 360), false},
        {header(png, ihdr, 360, 1281), QSize(360, 1281), false},
        {header(png, ihdr, 30000, 30000), QSize(30000, 30000), false},
        {header(png, ihdr, 0x80000000u, 1), std::nullopt, false},
        {header(png, ihdr, 0, 10), std::nullopt, false},
        {header(png, "\0\0\0\x0dIDAT", 64, 64), std::nullopt, false},
        {header("GIF89a\0\0", ihdr, 64, 64), std::nullopt, false},
        {header(png, ihdr, 64, 64).left(23), std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(fleet::pngSize(c.bytes), c.size);
        EXPECT_EQ(fleet::isShownPicture(c.bytes), c.shown);
    }
}

// Writes a full state, reads it back as the summary, then feeds the reader figures out of range
// and texts that it must refuse.
TEST(ScreenStatus, ReadsBackWhatAScreenWroteAndRefusesWhatIsNoStatus)
{
    ScreenState state;
    state.version = "7.9.10";
    state.screenName = "hall";
    state.sentAt = QDateTime(QDate(2026, 12, 16), QTime(10, 5), QTimeZone(3 * 3600));
    state.periodSeconds = 300;
    state.dispatcherState = "armed";
    state.outputs.push_back({"s", "1", "news.str", state.sentAt, ""});
    state.outputs.push_back({"k", "2", "clip.avi", state.sentAt, ""});
    state.errorCount = 7;
    state.stringLateFramesLastHour = 29;
    state.stringWorstIntervalMsLastHour = 523.44;
    // Seven errors of 926 characters each, with a line break inside, test both the size limit of
    // the JSON and the summary's last error, which must be the one added last, with the break
    // turned into a space.
    for (int i = 0; i < 7; ++i)
        state.errors.push_back({state.sentAt, QString("error %1\nwith a second line").arg(i) + QString(900, u'x')});
    const QByteArray json = screenstatus::toJson(state);
    EXPECT_LT(json.size(), 8000);
    EXPECT_TRUE(json.contains("\"sentAt\":\"2026-12-16T10:05:00+03:00\"")) << json.constData();

    const std::optional<screenstatus::Summary> summary = screenstatus::read(json);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->screenName, "hall");
    // Compared as moments in time, so the form in which the reader keeps the offset does not
    // matter.
    EXPECT_EQ(summary->sentAt.toSecsSinceEpoch(), state.sentAt.toSecsSinceEpoch());
    EXPECT_EQ(summary->periodSeconds, 300);
    EXPECT_EQ(summary->onAir, "s1 news.str, k2 clip.avi");
    EXPECT_EQ(summary->errorCount, 7);
    EXPECT_TRUE(summary->lastError.startsWith("error 6 with a second line"));
    EXPECT_EQ(summary->lateFramesLastHour, 29);
    // The state held 523.44; the figure travels with one decimal.
    EXPECT_DOUBLE_EQ(summary->worstIntervalMsLastHour, 523.4);
    // An older screen does not tell its frames; a wild figure is read within an hour's worth.
    EXPECT_FALSE(screenstatus::read(R"({"sentAt":"2026-12-16T10:05:00+03:00"})")->lateFramesLastHour);
    EXPECT_EQ(screenstatus::read(R"({"sentAt":"2026-12-16T10:05:00+03:00","string":{"lateFramesLastHour":1e15}})")
                  ->lateFramesLastHour,
              3600 * 500);

    // A screen can be set to a day at most; a longer period is read as a day.
    for (const char *period : {"86401", "1e15", "1e300"})
        EXPECT_EQ(
            screenstatus::read(R"({"sentAt":"2026-12-16T10:05:00+03:00","periodSeconds":)" + QByteArray(period) + "}")
                ->periodSeconds,
            fleet::maxPeriodSeconds)
            << period;
    // Three grounds for refusal: text that is no JSON, an object without sentAt, and an object
    // that is valid and has its time but is padded past 70000 bytes.
    EXPECT_FALSE(screenstatus::read("not json"));
    EXPECT_FALSE(screenstatus::read(R"({"screen":"hall"})"));
    EXPECT_FALSE(
        screenstatus::read(R"({"sentAt":"2026-12-16T10:05:00+03:00","pad":")" + QByteArray(70000, 'a') + "\"}"));
}

// An FTP server that refuses every login, each time with another text.
class RefusingServer {
public:
    // Listens on a port the system picks, so port() is valid once this is done. The replies are
    // sent from signal handlers, which run while the event loop of this object's thread turns.
    RefusingServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Answers whole lines and leaves a partial one in the buffer until the rest
                    // arrives. Each line, whatever the command, gets a refusal with the next
                    // number, so no two replies have the same text.
                    while (socket->canReadLine()) {
                        socket->readLine();
                        socket->write(
                            QStringLiteral("530 Login refused (%1 attempts so far)\r\n").arg(++m_refused).toLatin1());
                    }
                });
                // An FTP client waits for this greeting before it sends its first command.
                socket->write("220 ready\r\n");
            }
        });
    }
    int port() const { return m_server.serverPort(); }
    int refused() const { return m_refused; }

private:
    QTcpServer m_server;
    int m_refused = 0;
};

// Warnings of the sender, counted by what they begin with.
QStringList warnings;
QtMessageHandler previousHandler = nullptr;
// Keeps the text of warnings for the test to count and passes every message on, so the usual
// output is not lost. previousHandler is set by the test when it installs this.
void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg)
        warnings.append(text);
    previousHandler(type, context, text);
}

// Drives one sender through a row of faults by changing its settings between periods. Time moves
// through the test clock, while the sends themselves take real time, so each step that sends waits
// for finished. The counts build on each other, so the order of the steps matters.
TEST(FleetSender, SendsAtStartAndEachPeriodAndLogsAFailureOncePerCause)
{
    test::NetFixture f;
    NoDialLink dial;
    FtpUpload upload(f.context, dial, f.ticker, [](const QString &, const QString &) {});
    ProgramFolder root;
    VsftpdServer server;
    ASSERT_TRUE(server.start(root.path())) << server.failure().toStdString();
    f.fields.setText(key::FtpSendHost, "127.0.0.1");
    f.fields.setText(key::FtpSendPort, "1"); // nothing listens there
    f.fields.setText(key::FtpSendUser, VsftpdServer::user);
    f.fields.setText(key::FtpSendPassword, VsftpdServer::password);
    f.fields.setText(key::FtpSendRemoteFolder, "up");
    f.fields.setOn(key::FtpSendPermanentLink, true);
    f.fields.setText(key::ScreenName, "hall");
    f.fields.setOn(key::SendScreenStatus, true);
    f.fields.setNumber(key::ScreenStatusPeriodMin, 2);

    previousHandler = qInstallMessageHandler(keepWarnings);
    {
        // Lives in an inner block so that it is destroyed before the message handler is put back.
        FleetSender sender(
            f.context, upload, [] { return ScreenState{}; }, [] { return QRect(); });
        int sends = 0;
        QObject::connect(&sender, &FleetSender::finished, [&](const fleet::SendRun &) { ++sends; });
        sender.startAtProgramStart();
        // The first send is due 10000 ms after the start: nothing at 9999, and one more
        // millisecond sets it off.
        f.clock.advance(9999);
        EXPECT_EQ(sends, 0);
        f.clock.advance(1);
        ASSERT_TRUE(test::waitFor([&] { return sends == 1; }));
        f.clock.advance(2 * 60000);
        ASSERT_TRUE(test::waitFor([&] { return sends == 2; }));
        // Both sends failed to connect to the same port, so the second failure adds no warning.
        EXPECT_EQ(warnings.filter("screen status not sent:").size(), 1) << warnings.join('\n').toStdString();

        // The same fault with another reply text from the server each time is one cause.
        RefusingServer refusing;
        f.fields.setText(key::FtpSendPort, QString::number(refusing.port()));
        for (int send = 3; send <= 4; ++send) {
            f.clock.advance(2 * 60000);
            ASSERT_TRUE(test::waitFor([&] { return sends == send; }));
        }
        // Shows that both sends reached this server and were given replies with different numbers.
        // The single new warning below is then due to the texts counting as one cause, not to a
        // send that never got there.
        EXPECT_GE(refusing.refused(), 2);
        EXPECT_EQ(warnings.filter("screen status not sent:").size(), 2) << warnings.join('\n').toStdString();

        // Another copy's fresh status under this name: each send says so, and sends.
        const QString otherId(32, u'b');
        // Stamped with the test clock's time and a period of 300 seconds, so it counts as fresh
        // for 600. The next two sends come 120 and 240 seconds later and must both still see the
        // other copy.
        root.write("up/screens/hall/status.json", R"({"sentAt":")" + f.clock.now().toString(Qt::ISODate).toUtf8()
                                                      + R"(","periodSeconds":300,"id":")" + otherId.toLatin1()
                                                      + R"("})");
        f.fields.setText(key::FtpSendPort, QString::number(server.port()));
        f.clock.advance(2 * 60000);
        ASSERT_TRUE(test::waitFor([&] { return sends == 5; }));
        EXPECT_EQ(warnings.filter("screen status not sent:").size(), 2);
        EXPECT_EQ(warnings.filter("another screen sends as hall").size(), 1) << warnings.join('\n').toStdString();
        const std::optional<screenstatus::Summary> status =
            screenstatus::read(root.read("up/screens/hall/status.json"));
        ASSERT_TRUE(status);
        EXPECT_TRUE(fleet::isCopyId(status->id));
        EXPECT_EQ(status->otherIds, QStringList{otherId});
        // The id in the status is the one kept in the program folder, so it stays the same over
        // restarts.
        EXPECT_EQ(QString::fromLatin1(QByteArray(f.folder.read(fleet::idFileName)).trimmed()), status->id);
        f.clock.advance(2 * 60000);
        ASSERT_TRUE(test::waitFor([&] { return sends == 6; }));
        // This send finds its own status on the server, so the second warning rests on what the
        // sender remembers of the other copy from the send before.
        EXPECT_EQ(warnings.filter("another screen sends as hall").size(), 2);

        // A name that cannot become a folder is refused, once, and nothing is sent.
        f.fields.setText(key::ScreenName, "../up");
        f.clock.advance(2 * 60000);
        // A second period with the same bad name: the warning count must stay at one, and sends at
        // 6, as a refused name does not lead to finished.
        f.clock.advance(2 * 60000);
        EXPECT_EQ(warnings.filter("screen status not sent: the screen name \"../up\"").size(), 1);
        EXPECT_EQ(sends, 6);

        f.fields.setOn(key::SendScreenStatus, false);
        // The name is made valid again, so that the switch is the one thing holding the sender
        // back for the next five periods.
        f.fields.setText(key::ScreenName, "hall");
        f.clock.advance(10 * 60000);
        EXPECT_EQ(sends, 6);
    }
    qInstallMessageHandler(previousHandler);
}

} // namespace
} // namespace kadrel
