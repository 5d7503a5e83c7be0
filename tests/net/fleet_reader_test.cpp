// The fleet's reader against vsftpd holding what screens sent.

#include "net/fleet_reader.h"

#include "common/protocol_format.h"
#include "common/text_file.h"
#include "test_support.h"
#include "vsftpd_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>

namespace kadrel {
namespace {

using test::ProgramFolder;
using test::VsftpdServer;

// Tests put files straight into the server's folder on disk, playing the screens, and the reader
// then fetches them over FTP with the client set up here. No program has to run, so ages and
// contents can be chosen freely.
class FleetReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("fleet/screens"))));
        ASSERT_TRUE(server.start(root.path())) << server.failure().toStdString();
        client.setAccount({QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(VsftpdServer::user),
                           QString::fromLatin1(VsftpdServer::password)});
    }
    void put(const QString &screen, const QString &name, const QByteArray &bytes)
    {
        root.write(QStringLiteral("fleet/screens/%1/%2").arg(screen, name), bytes);
    }
    // Builds a status with a period of 300 seconds. The extra bytes go in just before the closing
    // brace, so they must begin with a comma, as in ,"otherIds":[...].
    void putStatus(const QString &screen, const QDateTime &sentAt, const QByteArray &more = {})
    {
        put(screen, QStringLiteral("status.json"),
            R"({"sentAt":")" + sentAt.toString(Qt::ISODate).toUtf8() + R"(","periodSeconds":300)" + more + "}");
    }
    // The 60 is the limit named in the message about running out of time, while the deadline is
    // what actually ends the reading; by default it never does. Notes from each reader made here
    // gather in the fixture's one list, in the order they come.
    fleet::FleetReader reader(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever))
    {
        return fleet::FleetReader(client, QStringLiteral("fleet"), 60, deadline,
                                  [this](const QString &note) { notes.append(note); });
    }

    ProgramFolder root;
    VsftpdServer server;
    FtpClient client;
    QStringList notes;
};

TEST_F(FleetReaderTest, EachScreenIsFreshStaleMissingOrTwinAndOtherNamesAreSkipped)
{
    // One moment serves both for writing the states and for judging them, so a slow server cannot
    // push a screen over its limit. With a period of 300 the limit is 600 seconds: 60 is fresh and
    // 700 is stale. Ten years ahead counts as stale too, while 120 seconds ahead is forgiven.
    const QDateTime now = QDateTime::currentDateTime();
    putStatus(QStringLiteral("hall"), now.addSecs(-60));
    putStatus(QStringLiteral("lobby"), now.addSecs(-700)); // more than twice its period of 300 s
    putStatus(QStringLiteral("ahead"), now.addYears(10));
    putStatus(QStringLiteral("drifting"), now.addSecs(120)); // a clock a little fast
    putStatus(QStringLiteral("twin"), now, R"(,"otherIds":[")" + QByteArray(32, 'b') + R"("])");
    put(QStringLiteral("junk"), QStringLiteral("status.json"), "not json");
    // A folder without a status is still listed as a screen. It reads as Missing, like the one
    // with broken JSON, and the problem text tells the two apart.
    ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("fleet/screens/quiet"))));
    putStatus(QStringLiteral("bad name"), now);

    fleet::FleetReader fleet = reader();
    const QStringList names = fleet.screenNames();
    EXPECT_EQ(names, (QStringList{"ahead", "drifting", "hall", "junk", "lobby", "quiet", "twin"}));
    EXPECT_EQ(notes, QStringList{"skipped \"bad name\": not a screen name"});

    const std::map<QString, fleet::Health> expected = {
        {"ahead", fleet::Health::Stale},  {"drifting", fleet::Health::Fresh}, {"hall", fleet::Health::Fresh},
        {"junk", fleet::Health::Missing}, {"lobby", fleet::Health::Stale},    {"quiet", fleet::Health::Missing},
        {"twin", fleet::Health::Twin}};
    for (const QString &name : names) {
        // A limit of -1 leaves the judgement to the period each screen states in its own status.
        const fleet::ScreenReading screen = fleet.readScreen(name, -1, now);
        EXPECT_EQ(screen.health, expected.at(name)) << name.toStdString() << ": " << screen.problem.toStdString();
    }
    EXPECT_EQ(fleet.readScreen(QStringLiteral("junk"), -1, now).problem,
              QStringLiteral("status.json is not a screen status"));
    EXPECT_FALSE(fleet.readScreen(QStringLiteral("quiet"), -1, now).problem.isEmpty());
    // The 700 seconds that were too old under the screen's own period lie well within 3600.
    const fleet::ScreenReading lobby = fleet.readScreen(QStringLiteral("lobby"), 3600, now);
    EXPECT_EQ(lobby.health, fleet::Health::Fresh) << "a limit given overrides the screen's own period";
    EXPECT_NEAR(double(lobby.ageSeconds), 700, 5);

    // Once the time limit has run out nothing more is asked of the server.
    const fleet::ScreenReading late = reader(QDeadlineTimer(0)).readScreen(QStringLiteral("hall"), -1, now);
    EXPECT_EQ(late.health, fleet::Health::Unread);
    EXPECT_EQ(late.problem, QStringLiteral("not read: the time limit of 60 s ran out"));
}

TEST_F(FleetReaderTest, TheProtocolFilesOfEveryScreenMergeByMomentWithinTheAskedSpan)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const auto at = [&](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute), zone);
    };
    // Turns moments and texts into the bytes of a protocol file. The other fields are the same in
    // each record, so the merged lines differ just in screen, moment and text.
    const auto file = [](const QList<QPair<QDateTime, QString>> &records) {
        QStringList lines;
        for (const auto &[moment, text] : records)
            lines.append(protocolformat::record(3, moment, QStringLiteral("7"), QStringLiteral("2"), text));
        return textfile::joinCrLf(lines);
    };
    const QString hallFile = QStringLiteral("protocol/") + protocolformat::fileName(at(16, 10, 0));
    // The later record comes first in the file, so the expected order can only come from sorting
    // records, not from copying files one after another.
    put(QStringLiteral("hall"), hallFile,
        file({{at(16, 9, 58), QStringLiteral("Скидки ")}, {at(16, 0, 5), QStringLiteral("Ночь ")}}));
    // A twin's file of the same minute, and a file of days before the span.
    put(QStringLiteral("lobby"), QStringLiteral("protocol/202612161000_") + QString(32, u'c') + QStringLiteral(".csv"),
        file({{at(16, 9, 59), QStringLiteral("Лобби ")}}));
    put(QStringLiteral("lobby"), QStringLiteral("protocol/") + protocolformat::fileName(at(10, 12, 0)),
        file({{at(10, 11, 0), QStringLiteral("old ")}}));
    put(QStringLiteral("lobby"), QStringLiteral("protocol/notes.txt"), "x");
    // Passed over without a note, unlike notes.txt, since an unfinished transfer is an ordinary
    // thing to find on the server.
    put(QStringLiteral("lobby"), QStringLiteral("protocol/.202612161005.csv.part"), "x"); // a transfer under way
    putStatus(QStringLiteral("quiet"), at(16, 10, 0));                                    // no protocol folder yet

    const fleet::MergedProtocol merged = reader().mergeProtocol(at(16, 0, 0), at(16, 23, 59));
    QStringList lines;
    for (const fleet::ProtocolRecord &record : merged.records)
        lines.append(fleet::mergedLine(record));
    // The screen's name is put in front of the record, and the space at the end of each text is
    // kept. The lobby's record from the 10th lies outside the span and does not appear.
    EXPECT_EQ(lines,
              (QStringList{"hall;3 повтор ;20261216_00_05_00;7;2;Ночь ", "hall;3 повтор ;20261216_09_58_00;7;2;Скидки ",
                           "lobby;3 повтор ;20261216_09_59_00;7;2;Лобби "}));
    // A skipped foreign file and a screen without a protocol folder do not count as failures to
    // merge.
    EXPECT_EQ(merged.notMerged, 0);
    EXPECT_EQ(notes, QStringList{"lobby: skipped \"notes.txt\": not a protocol file"});
}

} // namespace
} // namespace kadrel
