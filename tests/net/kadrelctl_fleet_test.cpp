// kadrelctl fleet against real FTP servers on 127.0.0.1 holding what screens
// sent, or what a faulty screen or server makes of it.

#include "local_server.h"
#include "test_support.h"
#include "vsftpd_server.h"

#include "common/text_file.h"
#include "settings/net_keys.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace kadrel::test;

namespace {

// The account for the Python server only; vsftpd brings its own.
constexpr const char *user = "op";
constexpr const char *password = "pw";

// Each test lays out screen folders on disk, starts one of the two servers and runs kadrelctl,
// judging it by exit code, output and error text. Starting a server also writes the settings, so
// it has to come before the first fleet call; the screens' files can be written earlier, because
// the server's root is an ordinary folder.
class KadrelctlFleet : public testing::Test {
protected:
    // The settings file names the server as the upload server, folder "fleet".
    void configure(int port, const QString &login, const QString &secret)
    {
        // Points the tool's configuration folder into the test's own, so the settings of the user
        // who runs the tests are out of reach.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.file("config"));
        const QList<QStringList> settings = {
            {kadrel::key::FtpSendHost, "127.0.0.1"},     {kadrel::key::FtpSendPort, QString::number(port)},
            {kadrel::key::FtpSendUser, login},           {kadrel::key::FtpSendPassword, secret},
            {kadrel::key::FtpSendRemoteFolder, "fleet"},
        };
        // One run of the tool per setting, and each must exit with 0. A failed assertion leaves
        // only this helper: the calling test is marked as failed but goes on.
        for (const QStringList &setting : settings)
            ASSERT_EQ(
                runTool("kadrelctl", QStringList{"settings", "set"} + setting + QStringList{"--file", cfg()}, env).code,
                0);
    }
    void startVsftpd()
    {
        ASSERT_TRUE(vsftpd.start(folder.file("server"))) << vsftpd.failure().toStdString();
        // Comes after the start because the port is known only then.
        configure(vsftpd.port(), VsftpdServer::user, VsftpdServer::password);
    }
    // The test FTP server (pyftpdlib) with the fixture's options.
    void startPyftpdlib(const QStringList &options)
    {
        const QString script = qEnvironmentVariable("KADREL_SOURCE_DIR") + "/tests/net/fixtures/ftp_server.py";
        ASSERT_TRUE(python.start(QStringList{script, folder.file("server"), user, password} + options))
            << python.failure().toStdString();
        configure(python.port(), user, password);
    }
    QString cfg() const { return folder.file("kadrel.cfg"); }
    // Relative to the test's folder: "server" is the FTP root and "fleet" the remote folder from
    // the settings, so the tool sees the part from "screens" on below its own folder.
    QString screenFile(const QString &screen, const QString &name) const
    {
        return QStringLiteral("server/fleet/screens/%1/%2").arg(screen, name);
    }
    // The period and the string object go into the JSON as they are, without quotes, so a test can
    // pass 1e300 or a whole object. The padding stands inside quotes and only makes the file
    // longer. Nothing is escaped, so the arguments must not break the JSON.
    void putStatus(const QString &screen, const QDateTime &sentAt, const QByteArray &period = "300",
                   const QByteArray &padding = {}, const QByteArray &string = "{}")
    {
        folder.write(screenFile(screen, "status.json"),
                     R"({"format":1,"version":"7.1","screen":")" + screen.toUtf8() + R"(","sentAt":")"
                         + sentAt.toString(Qt::ISODate).toUtf8() + R"(","periodSeconds":)" + period
                         + R"(,"dispatcher":{"state":"armed"},"string":)" + string + R"(,"pad":")" + padding + "\"}");
    }
    // The settings file is named on each call, so the tool reads the same file that configure
    // wrote.
    ToolRun fleet(const QStringList &args) const
    {
        return runTool("kadrelctl", QStringList{"fleet"} + args + QStringList{"--file", cfg()}, env);
    }

    ProgramFolder folder;
    QProcessEnvironment env;
    VsftpdServer vsftpd;
    LocalServer python;
};

// The two spaces after the name keep "shop1" from finding the line of "shop10". The name goes into
// the pattern unescaped, so it must hold no special characters. With no such line the result is
// empty, and a check that a text is absent then passes too.
QString lineOf(const QString &out, const QString &screen)
{
    const QRegularExpressionMatch match =
        QRegularExpression("^" + screen + "  .*$", QRegularExpression::MultilineOption).match(out);
    return match.captured(0);
}

// A single flat colour, so a picture can later be found by its colour in a screenshot.
QByteArray png(int width, int height, const QColor &colour = Qt::blue)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// What a screen claims is checked: a clock far ahead, a period longer than a
// screen can have, a picture larger than a screen sends.
TEST_F(KadrelctlFleet, StatusDistrustsAScreensClockPeriodAndPicture)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    putStatus("ahead", now.addYears(10));
    putStatus("drifting", now.addSecs(60)); // a clock a minute fast is only drift
    // Three days old: taken at its word, this period would still make the screen fresh.
    putStatus("eternal", now.addDays(-3), "1e15");
    // 1e15 still fits a 64-bit integer but 1e300 does not, so the period has to be judged before
    // it is converted to one.
    putStatus("endless", now.addDays(-3), "1e300");
    putStatus("fresh", now, "300", {}, R"({"lateFramesLastHour":31,"worstIntervalMsLastHour":523.4})");
    putStatus("giant", now);
    folder.write(screenFile("fresh", "screen.png"), png(640, 360));
    // Only the header of a 30000 x 30000 picture: the reader goes by it.
    QByteArray giant = png(64, 64);
    // A PNG starts with 8 bytes of signature, 4 of chunk length and 4 of chunk type, so width and
    // height stand at offset 16, four bytes each with the high byte first. Hexadecimal 7530 is
    // 30000.
    giant.replace(16, 8, QByteArray::fromHex("0000753000007530"));
    folder.write(screenFile("giant", "screen.png"), giant);
    startVsftpd();

    const ToolRun report = fleet({"report", "--html", folder.file("fleet.html")});
    // Exit code 3 goes with a report that was made but has stale or missing screens; the tests
    // below get 1 where something could not be read.
    EXPECT_EQ(report.code, 3) << report.out.toStdString() << report.err.toStdString();
    // Ten years are 3652 or 3653 days, that is 87648 or 87672 hours, hence 876 and two free
    // digits.
    EXPECT_TRUE(lineOf(report.out, "ahead")
                    .contains(QRegularExpression("^ahead  STALE  .* age 876\\d\\d:\\d\\d:\\d\\d in "
                                                 "the future  ")))
        << report.out.toStdString();
    EXPECT_TRUE(lineOf(report.out, "drifting").startsWith("drifting  fresh  ")) << report.out.toStdString();
    EXPECT_TRUE(lineOf(report.out, "eternal").startsWith("eternal  STALE  ")) << report.out.toStdString();
    EXPECT_TRUE(lineOf(report.out, "endless").startsWith("endless  STALE  ")) << report.out.toStdString();
    // The first word is the screen's name, the second its state.
    EXPECT_TRUE(lineOf(report.out, "fresh").startsWith("fresh  fresh  ")) << report.out.toStdString();
    EXPECT_TRUE(lineOf(report.out, "fresh").contains("  late frames 31 in the last hour, longest 523.4 ms  "))
        << report.out.toStdString();
    EXPECT_FALSE(lineOf(report.out, "giant").contains("late frames")) << "a screen that does not tell";

    const QString html = QString::fromUtf8(folder.read("fleet.html"));
    EXPECT_TRUE(html.contains("<img alt=\"fresh\" src=\"data:image/png;base64,"));
    EXPECT_TRUE(html.contains("пропуски: 31")) << html.toStdString();
    // The oversized picture is left out while the report is still written, and the reason goes to
    // the error output.
    EXPECT_FALSE(html.contains("<img alt=\"giant\""));
    EXPECT_TRUE(report.err.contains("fleet: giant: picture not shown: 30000 x 30000 px, more than 640 x 1280\n"))
        << report.err.toStdString();
    // The page gives the same age in days and hours, where the terminal line has hours, minutes
    // and seconds.
    EXPECT_TRUE(html.contains(QRegularExpression(
        "<p class=\"name\">ahead</p><p class=\"state\">устарел, на 36\\d\\d д \\d+ ч в будущем</p>")));
}

// Where a colour first shows in a picture (rows from the top); none when it does not.
std::optional<QPoint> firstPixelOf(const QImage &picture, const QColor &colour)
{
    // The cast of a row to QRgb below needs 32 bits per pixel, whatever format the screenshot was
    // saved in.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (std::abs(qRed(row[x]) - colour.red()) <= 6 && std::abs(qGreen(row[x]) - colour.green()) <= 6
                && std::abs(qBlue(row[x]) - colour.blue()) <= 6)
                return QPoint(x, y);
    }
    return std::nullopt;
}

// An owner of thirty shops: one page, the screens that need them first, every
// screen's picture within the first 1920 x 1080 of it as a browser shows it,
// times in the reader's zone, in the program's own language, nothing loaded
// from outside.
TEST_F(KadrelctlFleet, AReportOfThirtyScreensShowsThemOnOneScreenTheTroubledFirst)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<QColor> colours;
    for (int i = 0; i < 29; ++i) {
        const QString name = QStringLiteral("shop%1").arg(i, 2, 10, QLatin1Char('0'));
        const QDateTime sentAt = i % 10 == 9 || i == 28 ? now.addDays(-1) : now; // shop09, shop19, shop28 stale
        folder.write(screenFile(name, "status.json"),
                     (R"({"format":1,"version":"7.9","screen":")" + name + R"(","sentAt":")"
                      + sentAt.toString(Qt::ISODate) + R"(","startedAt":")"
                      + sentAt.addSecs(-7200).toString(Qt::ISODate)
                      + R"(","periodSeconds":300,"dispatcher":{"state":"armed"},)"
                      + R"("string":{"lateFramesLastHour":2,"worstIntervalMsLastHour":40},)"
                      + R"("outputs":[{"letter":"s","slot":"1","file":"/opt/kadrel7/data/news.str"},)"
                      + R"({"letter":"k","slot":"2","file":"/opt/kadrel7/data/clip.mp4"}]})")
                         .toUtf8());
        // At full saturation a hue step of 12 degrees changes one channel by 51, far beyond the
        // tolerance of 6, so no shop's picture can be taken for a neighbour's.
        colours.push_back(QColor::fromHsv(i * 12, 255, 255));
        folder.write(screenFile(name, "screen.png"), png(640, 360, colours.back()));
    }
    // The folder alone makes shop29 a screen of the fleet. With no status.json it counts as the
    // one without data, which brings the total to 30.
    folder.write(screenFile("shop29", "note.txt"), "a screen that never sent its status");
    startVsftpd();
    // Fixes the reader's zone, so the report time checked below must end in MSK wherever the test
    // runs.
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Moscow"));

    const ToolRun report = fleet({"report", "--html", folder.file("fleet.html")});
    EXPECT_EQ(report.code, 3) << report.out.toStdString() << report.err.toStdString();
    const QString html = QString::fromUtf8(folder.read("fleet.html"));
    EXPECT_TRUE(html.contains("<p class=\"summary\">Экранов: 30 — в порядке: 26, устарели: 3, нет данных: 1, не "
                              "прочитаны: 0, двойники: 0</p>"))
        << html.left(1500).toStdString() << report.out.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<p>Отчёт от \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d MSK</p>")))
        << html.left(3000).toStdString();
    // The start was set 7200 seconds before the status, hence 2 hours and 0 minutes. Of the output
    // paths only the file names are shown.
    EXPECT_TRUE(html.contains("<p>в эфире: news.str, clip.mp4</p><p>работает 2 ч 0 мин · пропуски: 2</p>"));
    // indexOf gives -1 for a missing name, which is not greater than -1 or a later position, so an
    // absent screen fails as well as a misplaced one. The expected order is stale, then without
    // data, then fresh.
    qsizetype previous = -1;
    for (const char *name : {"shop09", "shop19", "shop28", "shop29", "shop00", "shop27"}) {
        const qsizetype at = html.indexOf(QStringLiteral("<p class=\"name\">%1</p>").arg(QLatin1String(name)));
        EXPECT_GT(at, previous) << name << " out of order";
        previous = at;
    }
    EXPECT_FALSE(html.contains("<script"));
    EXPECT_FALSE(html.contains("http:") || html.contains("https:") || html.contains("file:"));
    // The policy permits only embedded images and inline styles, so even a stray reference would
    // not make a browser load anything.
    EXPECT_TRUE(html.contains("content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\""));

    // As a browser shows it at 1920 x 1080.
    const QString shot = folder.file("fleet-shot.png");
    QProcess chromium;
    // The screenshot covers just the window, so a picture further down the page is absent from it.
    // The profile goes into the test's folder, and chromium has to be on the search path.
    chromium.start("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                "--user-data-dir=" + folder.file("chromium"), "--window-size=1920,1080",
                                "--screenshot=" + shot, "file://" + folder.file("fleet.html")});
    ASSERT_TRUE(chromium.waitForFinished(120000)) << "chromium did not end";
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull()) << chromium.readAllStandardError().toStdString();
    EXPECT_EQ(screen.size(), QSize(1920, 1080));
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_TRUE(firstPixelOf(screen, colours[i])) << "shop" << i << "'s picture is not on the first screen";
    // shop09 is the first stale screen, so its picture belongs in the top left corner of the grid.
    const std::optional<QPoint> first = firstPixelOf(screen, colours[9]);
    ASSERT_TRUE(first);
    EXPECT_LT(first->x(), 240) << "the first stale screen leads the grid";
    EXPECT_LT(first->y(), 200);
}

// Screen folders are listed but no file comes down (a write-only account):
// the fleet could not be read, which is not the same as every screen gone quiet.
TEST_F(KadrelctlFleet, AServerThatListsButSendsNoFileIsUnreadNotMissing)
{
    putStatus("hall", QDateTime::currentDateTimeUtc());
    putStatus("lobby", QDateTime::currentDateTimeUtc());
    // Makes a folder whose listing shows no status.json. Its absence can be told without fetching
    // a file, so this screen is MISSING even here.
    folder.write(screenFile("empty", "notes.txt"), "no status here");
    startPyftpdlib({"--no-read"});

    const ToolRun status = fleet({"status"});
    EXPECT_EQ(status.code, 1) << status.out.toStdString() << status.err.toStdString();
    for (const char *screen : {"hall", "lobby"})
        EXPECT_TRUE(lineOf(status.out, screen)
                        .startsWith(QString(screen)
                                    + "  UNREAD  status.json is there but not "
                                      "sent: RETR status.json: "))
            << status.out.toStdString();
    EXPECT_TRUE(lineOf(status.out, "empty").startsWith("empty  MISSING  ")) << status.out.toStdString();
    // The screen without a status does not count as unread, so it is 2 of 3.
    EXPECT_TRUE(status.err.contains("fleet: 2 of 3 screens could not be read")) << status.err.toStdString();
}

// Each status comes at 100 bytes a second: every transfer ends by the
// low-speed limit, the whole run by the time limit.
TEST_F(KadrelctlFleet, ATricklingServerIsLeftWithinTheTimeLimit)
{
    const QStringList screens = {"s1", "s2", "s3", "s4"};
    for (const QString &screen : screens)
        putStatus(screen, QDateTime::currentDateTimeUtc(), "300", QByteArray(20000, 'x'));
    startPyftpdlib({"--throttle", "100"});

    const ToolRun status = fleet({"status", "--time-limit", "25"});
    EXPECT_EQ(status.code, 1) << status.out.toStdString() << status.err.toStdString();
    for (const QString &screen : screens)
        EXPECT_TRUE(lineOf(status.out, screen).startsWith(screen + "  UNREAD  ")) << status.out.toStdString();
    EXPECT_FALSE(lineOf(status.out, "s1").contains("time limit")) << "the first ends by the low-speed limit";
    // The transfers before it have used up the time, so the last screen is reported with the limit
    // of the whole run and not with a transfer error.
    EXPECT_TRUE(lineOf(status.out, "s4").endsWith("not read: the time limit of 25 s ran out"))
        << status.out.toStdString();
}

// Thirty-five days of a screen's protocol files, more than a listing of
// 10,000 names: one day is merged, a file over the cap and one the server
// cannot send are skipped and named, and the exit says something is missing.
TEST_F(KadrelctlFleet, ProtocolReadsAFolderOfAnySizeAndSkipsOnlyWhatItCannotRead)
{
    // Lies inside the 35 days written below, as do the neighbouring days and the one ten days
    // earlier, so each name the test replaces already exists as an empty file.
    const QDate day = QDate::currentDate().addDays(-5);
    const QString protocol = folder.file("server/fleet/screens/hall/protocol/");
    ASSERT_TRUE(QDir().mkpath(protocol));
    const QDateTime first(QDate::currentDate().addDays(-34), QTime(0, 0));
    // One empty file for each five minutes: 35 days of 24 hours with 12 files each are 10080
    // names.
    for (int i = 0; i < 35 * 24 * 12; ++i) {
        QFile file(protocol + first.addSecs(i * 300).toString("yyyyMMddhhmm") + ".csv");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Gives a path relative to the test's folder, for a day counted from the asked one.
    const auto name = [&](int dayOffset, const char *time) {
        return "server/fleet/screens/hall/protocol/" + day.addDays(dayOffset).toString("yyyyMMdd")
               + QString::fromLatin1(time) + ".csv";
    };
    // Builds one protocol line of five fields in the order the header row names them further down:
    // run of the block, time, index, tariff, text.
    const auto record = [&](int pass, int dayOffset, const char *time, const QString &text) {
        return QString::number(pass) + " повтор ;" + day.addDays(dayOffset).toString("yyyyMMdd") + "_"
               + QString::fromLatin1(time) + ";1;0;" + text + " ";
    };
    // The name carries a later time than the records in it: the file of 08:05 holds 08:01 and
    // 08:03.
    folder.write(name(0, "0805"),
                 kadrel::textfile::joinCrLf({record(1, 0, "08_01_00", "Первая"), record(1, 0, "08_03_00", "Вторая")}));
    folder.write(name(0, "1000"), kadrel::textfile::joinCrLf({record(2, 0, "09_58_00", "\x1b]0;owned\x07 text")}));
    // Held over midnight: in the next day's first file, with one of that day.
    folder.write(name(1, "0005"),
                 kadrel::textfile::joinCrLf({record(3, 0, "23_59_30", "Полночь"), record(3, 1, "00_01_00", "Завтра")}));
    folder.write(name(-1, "2355"), kadrel::textfile::joinCrLf({record(0, -1, "23_52_00", "Вчера")}));
    QFile oversized(folder.file(name(0, "1200")));
    // 16777217 bytes, a single byte over the cap.
    ASSERT_TRUE(oversized.resize(16 * 1024 * 1024 + 1)); // sparse: no disk spent
    for (const int offset : {0, -10}) {                  // names the server lists but cannot send
        // The empty file made in the loop has to go first, since a link cannot be created over an
        // existing name. The link's target does not exist, so the name is listed but cannot be
        // opened.
        QFile::remove(folder.file(name(offset, "1300")));
        ASSERT_TRUE(QFile::link(folder.file("nowhere"), folder.file(name(offset, "1300"))));
    }
    putStatus("lobby", QDateTime::currentDateTimeUtc()); // no protocol folder: nothing to merge, nothing missing
    startVsftpd();
    const QString d = day.toString(Qt::ISODate);

    // Both ends of the range are the same date and both are included, which gives exactly one day.
    const ToolRun merged = fleet({"protocol", "--from", d, "--to", d, "--out", folder.file("merged.csv")});
    EXPECT_EQ(merged.code, 1) << merged.err.toStdString();
    const QStringList expected = {
        "hall;" + record(1, 0, "08_01_00", "Первая"), "hall;" + record(1, 0, "08_03_00", "Вторая"),
        "hall;" + record(2, 0, "09_58_00", "\x1b]0;owned\x07 text"), "hall;" + record(3, 0, "23_59_30", "Полночь")};
    // In the file the records keep their control characters and CRLF line ends, each with the
    // screen's name in front, in the order of time.
    EXPECT_EQ(folder.read("merged.csv"), kadrel::textfile::joinCrLf(expected));
    const QString skippedLarge = "fleet: hall: skipped " + QFileInfo(name(0, "1200")).fileName() + ": RETR "
                                 + QFileInfo(name(0, "1200")).fileName() + ": the file is longer than 16777216 bytes\n";
    EXPECT_TRUE(merged.err.contains(skippedLarge)) << merged.err.toStdString();
    EXPECT_TRUE(merged.err.contains("fleet: hall: skipped " + QFileInfo(name(0, "1300")).fileName() + ": "))
        << merged.err.toStdString();
    EXPECT_FALSE(merged.err.contains(QFileInfo(name(-10, "1300")).fileName())) << "only the asked dates are read";
    EXPECT_FALSE(merged.err.contains("lobby")) << merged.err.toStdString();
    // The two are the oversized file and the broken link of the asked day. The records that could
    // be read are merged all the same.
    EXPECT_TRUE(merged.err.contains(
        "fleet: 4 records\nkadrelctl: fleet: 2 protocol files or folders asked for were not merged"))
        << merged.err.toStdString();

    // On a terminal: UTF-8 lines, a screen's control characters written out; a header row when asked.
    const ToolRun shown = fleet({"protocol", "--from", d, "--to", d, "--header"});
    EXPECT_EQ(shown.code, 1);
    QStringList printed = expected;
    // Only the third record holds control characters, so it alone differs from what the file got:
    // the bytes 1B and 07 are printed as text.
    printed[2] = "hall;" + record(2, 0, "09_58_00", "\\x1B]0;owned\\x07 text");
    printed.prepend("экран;номер проката блока;время;индекс;тариф;текст");
    // Lines on the terminal end in a bare line feed, not in CRLF as in the file.
    EXPECT_EQ(shown.out, printed.join(u'\n') + u'\n');
}

} // namespace
