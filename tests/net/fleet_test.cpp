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
#include "vsftpd_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kadrel {
namespace {

using test::ProgramFolder;
using test::VsftpdServer;

// A source that breaks off after some bytes, as a transfer does when its program dies or its link drops.
class BrokenSource : public QIODevice {
public:
    explicit BrokenSource(qint64 breaksAfter) : m_left(breaksAfter) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_left <= 0)
            return -1;
        const qint64 n = std::min(maxSize, m_left);
        std::memset(data, 'x', size_t(n));
        m_left -= n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_left;
};

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

class FleetServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(root.path())) << server.failure().toStdString();
        client.setAccount({QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(VsftpdServer::user),
                           QString::fromLatin1(VsftpdServer::password)});
    }

    fleet::SendRequest request(const QString &screen)
    {
        fleet::SendRequest r;
        r.remoteFolder = QStringLiteral("fleet");
        r.screenName = screen;
        r.status = R"({"sentAt":"2026-12-16T10:00:00+03:00"})";
        r.takePicture = false;
        r.protocolFolder = local.file(QStringLiteral("protocol"));
        r.sentFile = local.file(QString::fromLatin1(fleet::sentFileName));
        r.sentKey = QStringLiteral("127.0.0.1/fleet/screens/") + screen;
        r.sentBefore = fleet::readSent(r.sentFile);
        r.protocolFiles = fleet::pendingProtocolFiles(r.protocolFolder, r.sentBefore, r.sentKey);
        return r;
    }

    ProgramFolder root;  // the server's files
    ProgramFolder local; // the screen's program folder
    VsftpdServer server;
    FtpClient client;
};

TEST_F(FleetServer, ATransferCutMidwayLeavesNoPartialFileUnderItsRealName)
{
    QByteArray whole(200000, 'a');
    QBuffer first(&whole);
    first.open(QIODevice::ReadOnly);
    client.storeRenamed(first, whole.size(), QStringLiteral("fleet/screens/hall"), QStringLiteral("screen.png"));
    const QString real = root.file(QStringLiteral("fleet/screens/hall/screen.png"));
    ASSERT_EQ(QFileInfo(real).size(), whole.size());

    BrokenSource cut(70000);
    EXPECT_THROW(client.storeRenamed(cut, 300000, QStringLiteral("fleet/screens/hall"), QStringLiteral("screen.png")),
                 Error);
    EXPECT_EQ(QFileInfo(real).size(), whole.size()) << "the last whole picture stays under the real name";
    BrokenSource cutNew(1000);
    EXPECT_THROW(client.storeRenamed(cutNew, 5000, QStringLiteral("fleet/screens/hall"), QStringLiteral("status.json")),
                 Error);
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("fleet/screens/hall/status.json"))));
}

TEST_F(FleetServer, EachProtocolFileGoesUpOnceAndAKilledSenderSendsItAgainRatherThanLosingIt)
{
    local.write(QStringLiteral("protocol/202612160905.csv"), "0 повтор ;20261216_09_01_00;1;0;first \r\n");
    local.write(QStringLiteral("protocol/202612160910.csv"), "1 повтор ;20261216_09_06_00;1;0;second \r\n");
    local.write(QStringLiteral("protocol/kadrel_protocol.journal"), "not a protocol file");
    local.write(QStringLiteral("protocol/notes.csv"), "not one either");

    fleet::SendRun run = fleet::send(client, request(QStringLiteral("hall")));
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(run.protocolSent, QStringList({"202612160905.csv", "202612160910.csv"}));
    const QString remote = root.file(QStringLiteral("fleet/screens/hall/protocol/"));
    EXPECT_EQ(QDir(remote).entryList(QDir::Files), QStringList({"202612160905.csv", "202612160910.csv"}));
    EXPECT_EQ(root.read(QStringLiteral("fleet/screens/hall/status.json")), request("hall").status);

    // Sent and remembered: the next send sends only what is new.
    local.write(QStringLiteral("protocol/202612160915.csv"), "2 повтор ;20261216_09_11_00;1;0;third \r\n");
    const ino_t before = inodeOf(remote + "202612160905.csv");
    run = fleet::send(client, request(QStringLiteral("hall")));
    EXPECT_EQ(run.protocolSent, QStringList({"202612160915.csv"}));
    EXPECT_EQ(inodeOf(remote + "202612160905.csv"), before) << "a file sent once is not sent again";

    // A program killed after the server had the file but before it was
    // remembered leaves the record without it: the file goes up again.
    QSet<QString> sent = fleet::readSent(local.file(QString::fromLatin1(fleet::sentFileName)));
    sent.remove(fleet::sentLine(request("hall").sentKey, QStringLiteral("202612160915.csv")));
    fleet::writeSent(local.file(QString::fromLatin1(fleet::sentFileName)), sent);
    const ino_t third = inodeOf(remote + "202612160915.csv");
    run = fleet::send(client, request(QStringLiteral("hall")));
    EXPECT_EQ(run.protocolSent, QStringList({"202612160915.csv"}));
    EXPECT_NE(inodeOf(remote + "202612160915.csv"), third);
    EXPECT_EQ(root.read(QStringLiteral("fleet/screens/hall/protocol/202612160915.csv")),
              local.read(QStringLiteral("protocol/202612160915.csv")));

    // Another server or screen folder has seen none of them.
    fleet::SendRequest other = request(QStringLiteral("hall"));
    other.sentKey = QStringLiteral("other/fleet/screens/hall");
    EXPECT_EQ(fleet::pendingProtocolFiles(other.protocolFolder, other.sentBefore, other.sentKey).size(), 3);
}

TEST_F(FleetServer, ASendThatFailsReportsWhyAndRemembersOnlyWhatReachedTheServer)
{
    local.write(QStringLiteral("protocol/202612160905.csv"), "0 повтор ;20261216_09_01_00;1;0;first \r\n");
    fleet::SendRequest r = request(QStringLiteral("hall"));
    server.stop();
    const fleet::SendRun run = fleet::send(client, r);
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_TRUE(run.protocolSent.isEmpty());
    EXPECT_TRUE(fleet::readSent(r.sentFile).isEmpty());
}

TEST(FleetLayout, ScreenNamesAreLettersDigitsDashAndUnderscore)
{
    Fields fields(componentTable());
    const Component &row = fields.component(key::ScreenName);
    const struct {
        const char *name;
        bool accepted;
    } cases[] = {{"hall-2_east", true}, {"", true},    {"Касса", false}, {"a/b", false},
                 {"a b", false},        {"..", false}, {"a\tb", false},  {"x.y", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = refusalOf(row, QString::fromUtf8(c.name));
        EXPECT_EQ(refusal.isEmpty(), c.accepted) << refusal.toStdString();
        if (*c.name) {
            EXPECT_EQ(fleet::isScreenName(QString::fromUtf8(c.name)), c.accepted);
        }
    }
    EXPECT_EQ(refusalOf(row, "a b"), "SCEdit107: the name may hold only Latin letters, digits, '-' and '_'");
    EXPECT_FALSE(refusalOf(row, QString(65, u'a')).isEmpty());
    EXPECT_TRUE(fleet::isScreenName(fleet::screenNameOr(QString())));
    EXPECT_EQ(fields.number(key::ScreenStatusPeriodMin), 5);
    EXPECT_FALSE(fields.isOn(key::SendScreenStatus));
}

TEST(FleetLayout, PathsOnTheServer)
{
    EXPECT_EQ(fleet::screenFolder("/pub/up/", "hall"), "/pub/up/screens/hall");
    EXPECT_EQ(fleet::screenFolder("", "hall"), "screens/hall");
    EXPECT_EQ(fleet::protocolFolder("/", "hall"), "/screens/hall/protocol");
    EXPECT_TRUE(fleet::isProtocolFileName("202612161005.csv"));
    EXPECT_FALSE(fleet::isProtocolFileName(".202612161005.csv.part"));
    EXPECT_FALSE(fleet::isProtocolFileName("2026121610x5.csv"));
}

TEST(FleetLayout, APictureIsShownOnlyWhenItsHeaderNamesASizeWithinTheCap)
{
    const auto header = [](const char *signature, const char *chunk, quint32 width, quint32 height) {
        QByteArray bytes = QByteArray(signature, 8) + QByteArray(chunk, 8);
        for (const quint32 value : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char(value >> shift & 0xff));
        return bytes + QByteArray(5, '\0');
    };
    const char *png = "\x89PNG\r\n\x1a\n";
    const char *ihdr = "\0\0\0\x0dIHDR";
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
    for (int i = 0; i < 7; ++i)
        state.errors.push_back({state.sentAt, QString("error %1\nwith a second line").arg(i) + QString(900, u'x')});
    const QByteArray json = screenstatus::toJson(state);
    EXPECT_LT(json.size(), 8000);
    EXPECT_TRUE(json.contains("\"sentAt\":\"2026-12-16T10:05:00+03:00\"")) << json.constData();

    const std::optional<screenstatus::Summary> summary = screenstatus::read(json);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->screenName, "hall");
    EXPECT_EQ(summary->sentAt.toSecsSinceEpoch(), state.sentAt.toSecsSinceEpoch());
    EXPECT_EQ(summary->periodSeconds, 300);
    EXPECT_EQ(summary->onAir, "s1 news.str, k2 clip.avi");
    EXPECT_EQ(summary->errorCount, 7);
    EXPECT_TRUE(summary->lastError.startsWith("error 6 with a second line"));
    EXPECT_EQ(summary->lateFramesLastHour, 29);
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
    EXPECT_FALSE(screenstatus::read("not json"));
    EXPECT_FALSE(screenstatus::read(R"({"screen":"hall"})"));
    EXPECT_FALSE(
        screenstatus::read(R"({"sentAt":"2026-12-16T10:05:00+03:00","pad":")" + QByteArray(70000, 'a') + "\"}"));
}

// Warnings of the sender, counted by what they begin with.
QStringList warnings;
QtMessageHandler previousHandler = nullptr;
void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg)
        warnings.append(text);
    previousHandler(type, context, text);
}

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
        FleetSender sender(
            f.context, upload, dial, [] { return ScreenState{}; }, [] { return QRect(); });
        int sends = 0;
        QObject::connect(&sender, &FleetSender::finished, [&](const fleet::SendRun &) { ++sends; });
        sender.startAtProgramStart();
        f.clock.advance(9999);
        EXPECT_EQ(sends, 0);
        f.clock.advance(1);
        ASSERT_TRUE(test::waitFor([&] { return sends == 1; }));
        f.clock.advance(2 * 60000);
        ASSERT_TRUE(test::waitFor([&] { return sends == 2; }));
        EXPECT_EQ(warnings.filter("screen status not sent:").size(), 1) << warnings.join('\n').toStdString();

        f.fields.setText(key::FtpSendPort, QString::number(server.port()));
        f.clock.advance(2 * 60000);
        ASSERT_TRUE(test::waitFor([&] { return sends == 3; }));
        EXPECT_TRUE(QFile::exists(root.file("up/screens/hall/status.json")));
        EXPECT_EQ(warnings.filter("screen status not sent:").size(), 1);

        // A name that cannot become a folder is refused, once, and nothing is sent.
        f.fields.setText(key::ScreenName, "../up");
        f.clock.advance(2 * 60000);
        f.clock.advance(2 * 60000);
        EXPECT_EQ(warnings.filter("screen status not sent: the screen name \"../up\"").size(), 1);
        EXPECT_EQ(sends, 3);

        f.fields.setOn(key::SendScreenStatus, false);
        f.fields.setText(key::ScreenName, "hall");
        f.clock.advance(10 * 60000);
        EXPECT_EQ(sends, 3);
    }
    qInstallMessageHandler(previousHandler);
}

} // namespace
} // namespace kadrel
