// Two real copies of the program, each on an X display of its own, send their
// state to a real vsftpd on 127.0.0.1; kadrelctl fleet reads it back. The
// period is made two seconds through the test-only KADREL_FLEET_PERIOD_SECONDS.

#include "common/text_file.h"
#include "net/fleet_sender.h"
#include "program_copy.h"
#include "settings/keys.h"
#include "settings/net_keys.h"
#include "vsftpd_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kadrel;

namespace {

using test::ProgramCopy;

// Passed to both copies through the environment in SetUp. The waits in the first test are sized
// against it: three seconds lets at least one period pass, and eight seconds spans four.
constexpr const char *period = "2";

// An X server of its own for the second copy, so each picture can show only its own copy's string.
class SecondDisplay {
public:
    SecondDisplay()
    {
        // Xvfb picks a free display itself and writes its number once it accepts clients.
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
        // The loop below ends in one of three ways: a whole line has arrived, Xvfb has exited, or
        // a minute is over. In the last two cases no newline was seen. A server that cannot start
        // therefore does not hold up the test for the full minute.
        const QDeadlineTimer deadline(60000);
        QByteArray number;
        // The number may arrive in pieces, so the newline marks its end. Stopping at the first
        // bytes could take "1" for display 10.
        while (!deadline.hasExpired() && m_server.state() != QProcess::NotRunning && !number.contains('\n')) {
            m_server.waitForReadyRead(500);
            number += m_server.readAllStandardOutput();
        }
        bool ok = false;
        number.trimmed().toInt(&ok);
        // The output "99\n" becomes ":99". If nothing usable was read, the name stays empty, and
        // SetUp takes that as the sign that there is no display.
        if (ok)
            m_name = u':' + QString::fromLatin1(number.trimmed());
    }
    ~SecondDisplay()
    {
        m_server.kill();
        // Waits for the killed server to be gone, because a QProcess must not be destroyed while
        // its process is still running.
        m_server.waitForFinished(5000);
    }
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// Polls the condition about ten times a second until it holds or the time is up. The condition is
// called repeatedly, so it must be cheap and free of side effects. Its own running time can
// stretch the wait beyond withinMs.
bool waitFor(const std::function<bool()> &condition, int withinMs)
{
    const QDeadlineTimer deadline(withinMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts. With a limit of 0 this is the single check made.
    return condition();
}

// Tells a file that was replaced by a new one from the same file left in place, even when the
// bytes are equal. Returns 0 when the file cannot be examined, so a caller comparing inodes must
// also check that the file exists.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Pixels near a pure colour (0xRRGGBB), as a share of the picture.
double shareOf(const QImage &picture, QRgb colour)
{
    qint64 near = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Each channel may be off by up to 69, which leaves room for smoothed letter edges and
            // scaling. For pure red, (190, 60, 60) counts because it differs by 65, 60 and 60,
            // while (180, 0, 0) does not because red is off by 75.
            if (std::abs(qRed(p) - qRed(colour)) < 70 && std::abs(qGreen(p) - qGreen(colour)) < 70
                && std::abs(qBlue(p) - qBlue(colour)) < 70)
                ++near;
        }
    // The floor of 1 keeps a null picture, which has no pixels, from dividing by zero; its share
    // is 0.
    return double(near) / double(std::max(1, picture.width() * picture.height()));
}

struct Screen {
    const char *name;
    // The byte order is the reverse of QRgb's: 255 is 0x0000FF, which is red here, and 65280 is
    // 0x00FF00, green. The field below holds the same colour as QRgb, for comparing with pixels,
    // so the two must be changed together.
    const char *fontColour; // 0x00BBGGRR, decimal
    QRgb shown;
};
// The two colours lie far apart in two channels, so with the tolerance of shareOf no pixel can
// count for both halls. That is what lets the test prove that neither copy sent the other's
// picture.
const Screen hallA{"hall-a", "255", qRgb(255, 0, 0)};
const Screen hallB{"hall-b", "65280", qRgb(0, 255, 0)};

class FleetProgram : public testing::Test {
protected:
    // The server has to be up before configure runs, because its port goes into the settings of
    // each copy. The period is put into this process's environment, which the programs started
    // later inherit.
    void SetUp() override
    {
        ASSERT_TRUE(server.start(root.path())) << server.failure().toStdString();
        ASSERT_FALSE(second.name().isEmpty()) << "no second X display";
        qputenv(fleet::periodOverrideVariable, period);
        configure(a, hallA);
        configure(b, hallB);
    }
    // The environment belongs to the whole test process, so the short period would otherwise carry
    // over into tests that run after this one.
    void TearDown() override { qunsetenv(fleet::periodOverrideVariable); }

    // Gives both copies the same account, remote folder and strings. They differ in screen name,
    // letter colour and the local folder their files live in, so whatever differs on the server
    // can be traced to one copy.
    void configure(ProgramCopy &copy, const Screen &screen)
    {
        // The words ЭКРАН and ВТОРАЯ are looked for again in the merged protocol, so changing
        // these strings means changing that check too.
        copy.folder().write("block.str", textfile::joinCrLf(test::lines(
                                             {"^1", "~0", "1ЭКРАН ЭКРАН ЭКРАН", "^2", "~0", "2ВТОРАЯ СТРОКА ВТОРАЯ"})));
        QDir().mkpath(copy.folder().file("protocol"));
        // The outline takes the font's colour, so the letters show one colour on the band. The
        // background 16711680 is 0xFF0000, blue in this byte order, which neither hall uses for
        // its letters.
        const std::pair<const char *, QString> settings[] = {
            {key::FtpSendHost, QStringLiteral("127.0.0.1")},
            {key::FtpSendPort, QString::number(server.port())},
            {key::FtpSendUser, QString::fromLatin1(test::VsftpdServer::user)},
            {key::FtpSendPassword, QString::fromLatin1(test::VsftpdServer::password)},
            {key::FtpSendRemoteFolder, QStringLiteral("fleet")},
            {key::FtpSendPermanentLink, QStringLiteral("True")},
            {key::ScreenName, QString::fromLatin1(screen.name)},
            {key::SendScreenStatus, QStringLiteral("True")},
            {key::ProtocolWriting, QStringLiteral("True")},
            {key::ProtocolFolder, copy.folder().file("protocol")},
            {key::StartStringFile, copy.folder().file("block.str")},
            {key::FontColour, QString::fromLatin1(screen.fontColour)},
            {key::OutlineColour, QString::fromLatin1(screen.fontColour)},
            {key::BackgroundColour, QStringLiteral("16711680")}, // blue
            {key::FontSizePt, QStringLiteral("48")},
            {key::TickerStepPx, QStringLiteral("40")},
        };
        for (const auto &[name, value] : settings)
            copy.setSetting(name, value);
    }

    QProcess *start(ProgramCopy &copy, const QString &display = {})
    {
        // A child takes the environment of the moment it is started, so DISPLAY is switched just
        // around the start and put back at once. Otherwise the next copy would open on the wrong
        // display.
        const QByteArray before = qgetenv("DISPLAY");
        if (!display.isEmpty())
            qputenv("DISPLAY", display.toLatin1());
        QProcess *process = copy.start({"r"});
        qputenv("DISPLAY", before);
        EXPECT_TRUE(copy.answers(60000));
        return process;
    }

    // Ends a copy in an orderly way: a second start with "kill" asks the running one to finish,
    // and the wait is on the first process. This differs from QProcess::kill, which gives the
    // program no chance to write its protocol files on the way out.
    void close(ProgramCopy &copy, QProcess *process)
    {
        copy.start({"kill"});
        EXPECT_TRUE(process->waitForFinished(30000));
    }

    // Looks straight at the server's folder on disk, without FTP. For hall-a and "status.json" the
    // path is fleet/screens/hall-a/status.json under the root; its first part must match the
    // remote folder set in configure.
    QString remote(const Screen &screen, const QString &name = {}) const
    {
        return root.file(QStringLiteral("fleet/screens/%1/%2").arg(QString::fromLatin1(screen.name), name));
    }

    QStringList remoteProtocol(const Screen &screen) const
    {
        return QDir(remote(screen, "protocol")).entryList({"*.csv"}, QDir::Files, QDir::Name);
    }

    // Runs the tool with the settings of the first copy, whose account and remote folder serve for
    // both screens. The method shares its name with the namespace, yet fleet::sentFileName still
    // works in the tests, because a name before :: is looked up among namespaces and types, not
    // functions.
    test::ToolRun fleet(const QStringList &args) const
    {
        return test::runTool("kadrelctl",
                             QStringList{"fleet"} + args + QStringList{"--file", a.folder().file("kadrel.cfg")});
    }

    // Members are destroyed in reverse order: the copies first, then the display and the server,
    // and the folder last. Moving them would take the server or its files away while something
    // that uses them still exists.
    test::ProgramFolder root;
    test::VsftpdServer server;
    SecondDisplay second;
    ProgramCopy a;
    ProgramCopy b;
};

// Finds the embedded picture by its alt text, which must be exactly the screen's name, and decodes
// it. A null image means either that the page has no such picture or that the bytes are not a PNG,
// so callers check isNull before measuring colours.
QImage pictureIn(const QString &page, const char *screen)
{
    const QRegularExpression img(QStringLiteral("<img alt=\"%1\" src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">")
                                     .arg(QString::fromLatin1(screen)));
    const QRegularExpressionMatch match = img.match(page);
    return match.hasMatch() ? QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG") : QImage();
}

TEST_F(FleetProgram, ScreensSendStatePictureAndProofOfPlayAndKadrelctlReadsTheFleet)
{
    QProcess *runA = start(a);
    QProcess *runB = start(b, second.name());
    for (const Screen *screen : {&hallA, &hallB})
        ASSERT_TRUE(waitFor(
            [&] {
                return QFile::exists(remote(*screen, "status.json")) && QFile::exists(remote(*screen, "screen.png"));
            },
            60000))
            << screen->name;
    QThread::sleep(3); // the string has been scrolling for a few periods

    const test::ToolRun status = fleet({"status"});
    EXPECT_EQ(status.code, 0) << status.out.toStdString() << status.err.toStdString();
    EXPECT_TRUE(status.out.contains(
        QRegularExpression("^hall-a  fresh  seen .* version 7\\.", QRegularExpression::MultilineOption)))
        << status.out.toStdString();
    EXPECT_TRUE(status.out.contains(QRegularExpression("^hall-b  fresh  ", QRegularExpression::MultilineOption)))
        << status.out.toStdString();

    const QString page = a.folder().file("fleet.html");
    const test::ToolRun report = fleet({"report", "--html", page});
    ASSERT_EQ(report.code, 0) << report.err.toStdString();
    const QString html = QString::fromUtf8(a.folder().read("fleet.html"));
    EXPECT_FALSE(html.contains("<script"));
    for (const Screen *screen : {&hallA, &hallB}) {
        SCOPED_TRACE(screen->name);
        const QImage picture = pictureIn(html, screen->name);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(picture.width(), 640);
        // The string's band (blue) with its letters in the copy's own colour, and not the other copy's.
        EXPECT_GT(shareOf(picture, qRgb(0, 0, 255)), 0.02);
        EXPECT_GT(shareOf(picture, screen->shown), 0.001);
        // For a picture of 640 by 360, or 230400 pixels, the three limits mean more than 4608 blue
        // pixels, at least 231 in the copy's own colour and at most 23 in the other's.
        EXPECT_LT(shareOf(picture, screen == &hallA ? hallB.shown : hallA.shown), 0.0001);
    }

    // Protocol files are written on the way out; the next run sends them.
    close(a, runA);
    close(b, runB);
    // Listed between the two runs, when neither copy is running, so the names are settled before
    // they are compared with what arrives on the server.
    const QStringList writtenA = QDir(a.folder().file("protocol")).entryList({"*.csv"}, QDir::Files);
    const QStringList writtenB = QDir(b.folder().file("protocol")).entryList({"*.csv"}, QDir::Files);
    ASSERT_FALSE(writtenA.isEmpty());
    ASSERT_FALSE(writtenB.isEmpty());
    runA = start(a);
    runB = start(b, second.name());
    ASSERT_TRUE(waitFor(
        [&] {
            return remoteProtocol(hallA).size() >= writtenA.size() && remoteProtocol(hallB).size() >= writtenB.size();
        },
        60000));
    EXPECT_EQ(a.folder().read("protocol/" + writtenA.first()),
              root.read("fleet/screens/hall-a/protocol/" + writtenA.first()));

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString merged = a.folder().file("merged.csv");
    const test::ToolRun protocol = fleet({"protocol", "--from", today, "--to", today, "--out", merged});
    ASSERT_EQ(protocol.code, 0) << protocol.err.toStdString();
    const QStringList records = textfile::splitLines(textfile::fromCp1251(a.folder().read("merged.csv")));
    qsizetype fromA = 0, fromB = 0;
    QString previous;
    for (const QString &record : records) {
        fromA += record.startsWith("hall-a;") ? 1 : 0;
        fromB += record.startsWith("hall-b;") ? 1 : 0;
        // The third field is the moment, written like 20261216_00_05_00. Its parts have fixed
        // widths and run from year to second, so comparing the strings compares the times. Equal
        // moments are allowed.
        const QString at = record.section(u';', 2, 2);
        EXPECT_GE(at, previous) << "not in time order: " << record.toStdString();
        previous = at;
        EXPECT_TRUE(record.contains("ЭКРАН") || record.contains("ВТОРАЯ")) << record.toStdString();
    }
    EXPECT_GT(fromA, 0);
    EXPECT_GT(fromB, 0);
    // Together with the counts above, this proves that each line belongs to one of the two halls,
    // with no header or stray line in between.
    EXPECT_EQ(fromA + fromB, records.size());

    // Killed after the server had a file but before the program remembered it:
    // the record lacks the line, and the next run sends the file again.
    runA->kill();
    runA->waitForFinished(10000);
    const QString sentFile = a.folder().file(QString::fromLatin1(fleet::sentFileName));
    QStringList sent =
        QString::fromUtf8(a.folder().read(QString::fromLatin1(fleet::sentFileName))).split(u'\n', Qt::SkipEmptyParts);
    // A line of the record ends with a tab, the file's name, a tab and a number. The name is
    // escaped because its dot would otherwise match any character.
    const qsizetype line =
        sent.indexOf(QRegularExpression(".*\\t" + QRegularExpression::escape(writtenA.first()) + "\\t\\d+"));
    ASSERT_GE(line, 0) << sent.join(" | ").toStdString();
    sent.removeAt(line);
    a.folder().write(QString::fromLatin1(fleet::sentFileName), sent.join(u'\n').toUtf8() + '\n');
    const QString onServer = remote(hallA, "protocol/" + writtenA.first());
    // Taken before the program starts; read later, it could already be the inode of the new upload
    // and the wait would never see a change.
    const ino_t before = inodeOf(onServer);
    runA = start(a);
    // The bytes sent again are the same as before, so only a new inode shows the second transfer.
    // The existence check matters because inodeOf gives 0 while the file is absent, which also
    // differs from the old value.
    EXPECT_TRUE(waitFor([&] { return inodeOf(onServer) != before && QFile::exists(onServer); }, 30000));
    EXPECT_EQ(a.folder().read("protocol/" + writtenA.first()),
              root.read("fleet/screens/hall-a/protocol/" + writtenA.first()));
    // The record is checked after the upload because the name is written there once the server has
    // the file. Waiting is needed, as the two steps do not happen at the same moment.
    EXPECT_TRUE(waitFor(
        [&] { return a.folder().read(QString::fromLatin1(fleet::sentFileName)).contains(writtenA.first().toUtf8()); },
        10000));

    // A screen that goes quiet is stale once its state is older than allowed.
    runB->kill();
    runB->waitForFinished(10000);
    // hall-a is still running and goes on sending every two seconds during this wait, so only the
    // state of hall-b grows old. The checks below need both: one stale screen next to a fresh one.
    QThread::sleep(8);
    const test::ToolRun stale = fleet({"status", "--stale-after", "0.1"});
    EXPECT_EQ(stale.code, 3) << stale.out.toStdString();
    EXPECT_TRUE(stale.out.contains(QRegularExpression("^hall-b  STALE  ", QRegularExpression::MultilineOption)))
        << stale.out.toStdString();
    EXPECT_TRUE(stale.out.contains(QRegularExpression("^hall-a  fresh  ", QRegularExpression::MultilineOption)))
        << stale.out.toStdString();
}

TEST_F(FleetProgram, WhatTheServerHoldsIsUntrusted)
{
    // Names no screen can have, a status that is no status, a hostile one.
    QDir().mkpath(root.file("fleet/screens/bad name"));
    // The literal is split because b is a hexadecimal digit: written in one piece, \x01b would be
    // read as a single character.
    QDir().mkpath(root.file("fleet/screens/line\x01"
                            "break"));
    root.write("fleet/screens/broken/status.json", "{not json");
    root.write("fleet/screens/evil/status.json",
               R"({"sentAt":")" + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8()
                   + R"(","periodSeconds":600,"screen":"evil","version":"<script>alert(1)</script>",)"
                   + R"("errors":{"count":1,"last":[{"text":"</p><img src=x onerror=alert(1)>"}]}})");
    root.write("fleet/screens/evil/screen.png", "<html>not a picture</html>");
    // Another copy of the program sends as "twin"; the one of "gone" did, long ago.
    const auto withOthers = [](const QDateTime &sentAt) {
        // The ids differ, 32 times a against 32 times b, which is how a status tells of a second
        // sender under the same name. Only the moment varies between the two screens: "gone" is
        // 86400 seconds old against a period of 600, and it is expected as STALE, not TWIN.
        return R"({"sentAt":")" + sentAt.toString(Qt::ISODate).toUtf8()
               + R"(","periodSeconds":600,"id":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",)"
               + R"("otherIds":["bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"]})";
    };
    root.write("fleet/screens/twin/status.json", withOthers(QDateTime::currentDateTime()));
    root.write("fleet/screens/gone/status.json", withOthers(QDateTime::currentDateTime().addDays(-1)));
    // The report lands in the group's folder as the group's, whatever the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(a.folder().path()).constData(), 02770), 0);
    const QString page = a.folder().file("fleet.html");
    // The tool inherits this umask, under which a file created with 0666 would end up as 0600.
    // Finding 0660 below therefore shows that the mode was set on purpose. The old umask comes
    // back right after the run, as it applies to the whole test process.
    const mode_t umaskBefore = ::umask(077);
    const test::ToolRun report = fleet({"report", "--html", page});
    ::umask(umaskBefore);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &info), 0);
    // The mask keeps the nine permission bits and drops the file type, which st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0660u);
    EXPECT_EQ(report.code, 3) << "a screen without a status counts as missing";
    EXPECT_TRUE(report.out.contains(QRegularExpression("^twin  TWIN  seen ", QRegularExpression::MultilineOption)))
        << report.out.toStdString();
    EXPECT_TRUE(report.out.contains(QRegularExpression("^gone  STALE  ", QRegularExpression::MultilineOption)))
        << report.out.toStdString();
    EXPECT_TRUE(report.err.contains("skipped \"bad name\": not a screen name")) << report.err.toStdString();
    EXPECT_TRUE(report.err.contains("skipped \"line\\x01break\"")) << report.err.toStdString();
    EXPECT_TRUE(report.out.contains(QRegularExpression("^broken  MISSING  status.json is not a screen status",
                                                       QRegularExpression::MultilineOption)))
        << report.out.toStdString();
    const QString html = QString::fromUtf8(a.folder().read("fleet.html"));
    EXPECT_FALSE(html.contains("<script"));
    EXPECT_FALSE(html.contains("<img src=x"));
    // The version has to appear as readable text. Without this check, a report that simply dropped
    // the value would pass the two checks above.
    EXPECT_TRUE(html.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(html.contains("data:image/png;base64,PGh0bWw"));
    EXPECT_TRUE(html.contains("<p class=\"name\">twin</p><p class=\"state\">двойник, ")) << html.toStdString();

    // A twin alone is enough for exit 3, as a stale screen is.
    for (const char *name : {"bad name", "line\x01break", "broken", "evil", "gone"})
        QDir(root.file(QStringLiteral("fleet/screens/") + QString::fromLatin1(name))).removeRecursively();
    const test::ToolRun status = fleet({"status"});
    EXPECT_EQ(status.code, 3) << status.out.toStdString() << status.err.toStdString();
}

} // namespace
