/*
 * Runs FTP downloads and uploads against a server process on the loopback address whose root is a
 * subfolder of the test's own folder, then checks what arrived on disk, what the operator was
 * shown and what was asked of the dial-up link. SetUp fills the settings fields, startServer adds
 * host and port once the server is up, and only then can a transfer run. Transfers are
 * asynchronous: the helpers start one and wait for its finished signal. Waiting for the link and
 * the timers follow a clock the tests advance by hand, so minutes cost no real time. Three of the
 * later tests also call the FTP client without the fields.
 */
#include "net/dial_link.h"
#include "net/ftp_download.h"
#include "net/ftp_upload.h"

#include "settings/net_keys.h"
#include "common/text_file.h"
#include "local_server.h"
#include "net_fixture.h"
#include "ticker/html_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

const QString user = QStringLiteral("operator");
// The Cyrillic part makes each login carry characters outside ASCII, so client and server must
// agree on how the password is encoded.
const QString password = QStringLiteral("s3cret-Пароль");

QString fixtureScript()
{
    // With KADREL_SOURCE_DIR unset the path would begin at /tests, where the script is not
    // expected, and the server would not start.
    return qEnvironmentVariable("KADREL_SOURCE_DIR") + QStringLiteral("/tests/net/fixtures/ftp_server.py");
}

// Bytes in a file this process is writing in folder that is not yet a file
// of the folder (a temporary file, named or unnamed).
qint64 partialDownloadBytes(const QString &folder)
{
    // Whatever is in this list counts as a finished file. QDir::Files without QDir::Hidden leaves
    // out names with a leading dot, so a hidden temporary file is not listed and still counts as
    // partial.
    const QStringList present = QDir(folder).entryList(QDir::Files);
    // On Linux each entry here is a link to one open descriptor of this process. An unnamed
    // temporary file has no entry in its folder, but it does show up here, and its size can be
    // read through the link.
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString target = fd.symLinkTarget();
        // The slash keeps a sibling such as "inbox2" from matching "inbox". A file that is open
        // but still empty does not count, because no byte of the transfer has reached it yet.
        if (target.startsWith(folder + u'/') && !present.contains(QFileInfo(target).fileName()) && fd.size() > 0)
            return fd.size();
    }
    // Zero means that nothing has arrived yet, so a caller can poll until the result is positive.
    return 0;
}

// A dial-up link that records what it was asked.
class RecordingDialLink : public DialLink {
public:
    // Each question is counted, which lets a test prove that a waiting transfer keeps asking about
    // the link.
    bool isConnected() override
    {
        ++polls;
        return connected;
    }
    // Requests in the order they came, over all runs of a test: a second run appends to the
    // entries of the first, and the tests compare the whole list.
    QStringList calls;
    // True from the start, so a dial-up run goes ahead without waiting. Dialling does not change
    // it; a test sets it to false to hold a transfer back.
    bool connected = true;
    int polls = 0;

protected:
    // Reports success at once, before returning, and leaves the connected flag alone. A dial that
    // succeeded and a link that is up are therefore separate states, which the test of the link
    // wait relies on.
    void startDial(const QString &entry, Done done) override
    {
        calls.append(QStringLiteral("dial ") + entry);
        done(true);
    }
    // The request is recorded whether or not a callback comes with it, hence the test before the
    // call.
    void startHangUp(Done done) override
    {
        calls.append(QStringLiteral("hang up"));
        if (done)
            done(true);
    }
};

// A real FTP server on 127.0.0.1 whose root is the folder "server", and the
// two directions configured for it over a permanent link.
class FtpTest : public ::testing::Test, public NetFixture {
protected:
    // Host and port are left to startServer, since the port is known only when the server runs.
    // The remote folder is relative for receiving and absolute for sending, yet both name
    // server/remote, because the server's root is the folder "server". If the folder cannot be
    // made, gtest skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(serverFile("remote")));
        fields.setText(key::FtpReceiveUser, user);
        fields.setText(key::FtpReceivePassword, password);
        fields.setText(key::FtpReceiveRemoteFolder, QStringLiteral("remote"));
        fields.setText(key::FtpReceiveLocalFolder, QStringLiteral("inbox"));
        // A permanent link means no dialling and no hanging up around a transfer. Tests of dial-up
        // mode switch this field off themselves.
        fields.setOn(key::FtpReceivePermanentLink, true);
        fields.setText(key::FtpSendUser, user);
        fields.setText(key::FtpSendPassword, password);
        fields.setText(key::FtpSendRemoteFolder, QStringLiteral("/remote"));
        fields.setOn(key::FtpSendPermanentLink, true);
    }

    // Must come before a transfer. With options the script's arguments are put together here:
    // root, user and password first, then the options. The fields are filled even when the start
    // failed, so the caller has to assert the result.
    bool startServer(const QStringList &scriptOptions = {})
    {
        const bool started =
            scriptOptions.isEmpty()
                ? server.startFtp(serverFile(QString()), user, password)
                : server.start(QStringList{fixtureScript(), serverFile(QString()), user, password} + scriptOptions);
        for (const TextKey key : {key::FtpReceiveHost, key::FtpSendHost})
            fields.setText(key, QStringLiteral("127.0.0.1"));
        // The port is stored as text although its key is an integer one. That is how a test can
        // later put "21a" in the same field.
        for (const IntKey key : {key::FtpReceivePort, key::FtpSendPort})
            fields.setText(key, QString::number(server.port()));
        return started;
    }

    // Plain joining works only because folder.path() ends with a slash. Called with no name it
    // gives the server's root.
    QString serverFile(const QString &name) const { return folder.path() + QStringLiteral("server/") + name; }
    // Writes straight to disk, not over FTP, so a test can prepare or change the remote folder
    // while the server is running.
    void putOnServer(const QString &name, const QByteArray &bytes)
    {
        folder.write(QStringLiteral("server/remote/") + name, bytes);
    }
    QString local(const QString &name) const { return folder.path() + QStringLiteral("inbox/") + name; }

    // Connects before starting, so a finished signal sent from inside download() is caught too.
    // The slot writes to a local variable, so it must not outlive the call: the single-shot
    // connection drops it after the first result, and the next run connects its own.
    ftp::DownloadRun runDownload(bool automatic = false)
    {
        std::optional<ftp::DownloadRun> got;
        QObject::connect(
            &downloader, &FtpDownload::finished, &downloader, [&](const ftp::DownloadRun &r) { got = r; },
            Qt::SingleShotConnection);
        downloader.download(automatic);
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        // After a time-out the failure is already recorded and an empty run is returned, so the
        // caller's checks go on without reading an absent value.
        return got.value_or(ftp::DownloadRun{});
    }

    // Works as runDownload does. What is sent is decided beforehand, by addFile and by the publish
    // setting.
    ftp::UploadRun runUpload()
    {
        std::optional<ftp::UploadRun> got;
        QObject::connect(
            &uploader, &FtpUpload::finished, &uploader, [&](const ftp::UploadRun &r) { got = r; },
            Qt::SingleShotConnection);
        uploader.upload();
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(ftp::UploadRun{});
    }

    LocalServer server;
    // Has to be declared before the downloader and the uploader: both are given it at
    // construction, and members are destroyed in reverse order, so it also outlives them.
    RecordingDialLink dial;
    FtpDownload downloader{context, dial};
    // The last argument turns a file of strings into the HTML page. It takes the time from the
    // test clock, so the page does not depend on the hour of the run.
    FtpUpload uploader{context, dial, ticker, [this](const QString &source, const QString &target) {
                           htmlexport::FileStrToHtml(source, target, clock.now());
                       }};
};

} // namespace

TEST_F(FtpTest, DownloadFetchesEveryListedFileIntoTheLocalFolderReplacingOldOnes)
{
    ASSERT_TRUE(startServer()) << server.failure().toStdString();
    // Encoded as CP1251 with a CRLF and compared byte for byte below, so a transfer that recoded
    // text or changed line ends would fail.
    const QByteArray block = textfile::toCp1251(QStringLiteral("1Объявление\r\n"));
    putOnServer(QStringLiteral("news.str"), block);
    putOnServer(QStringLiteral("week.pln"), QByteArray(300000, 'p'));
    folder.write(QStringLiteral("inbox/news.str"), "old content");

    const ftp::DownloadRun run = runDownload();
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // The order of the listing is up to the server, so the names are sorted before they are
    // compared.
    QStringList listed = downloader.listedNames();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"news.str", "week.pln"}));
    EXPECT_EQ(folder.read(QStringLiteral("inbox/news.str")), block);
    EXPECT_EQ(folder.read(QStringLiteral("inbox/week.pln")).size(), 300000);
    EXPECT_TRUE(downloader.connection().isConnected()); // kept for the next run
    EXPECT_TRUE(notifier.messages.empty() && notifier.errors.empty());
    EXPECT_TRUE(dial.calls.isEmpty());

    // The next run reuses the connection and sees a changed folder.
    QFile::remove(serverFile(QStringLiteral("remote/week.pln")));
    // news.str has not changed on the server and is fetched all the same: a run takes what is
    // listed, not only what is new.
    EXPECT_EQ(runDownload().fetched, QStringList{"news.str"});
}

TEST_F(FtpTest, AHostileListingCannotWriteOutsideTheLocalFolder)
{
    ASSERT_TRUE(startServer({QStringLiteral("--hostile")})) << server.failure().toStdString();
    putOnServer(QStringLiteral("good.txt"), "good");
    // A listed name that climbs one level leads from remote/ to this file on the server, and from
    // inbox/ to escaped.txt in the test's folder. The file exists so that such a fetch could
    // succeed, and the check below looks where it would land.
    folder.write(QStringLiteral("server/escaped.txt"), "outside the remote folder");
    const ftp::DownloadRun run = runDownload();
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(run.fetched, QStringList{"good.txt"});
    // Rejected names are reported in skipped, not in error, and they do not keep good.txt from
    // arriving.
    EXPECT_EQ(run.skipped.size(), 5);
    // AllEntries makes a stray folder show up here as well as a stray file.
    EXPECT_EQ(QDir(folder.path() + "inbox").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"good.txt"});
    EXPECT_FALSE(QFileInfo::exists(folder.file("escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("back.txt")));
}

TEST_F(FtpTest, ATransferCutInTheMiddleLeavesTheOldLocalFileIntact)
{
    ASSERT_TRUE(startServer({QStringLiteral("--throttle"), QStringLiteral("65536")})) << server.failure().toStdString();
    // 4 MiB at 65536 bytes a second would take about 64 seconds, which leaves ample time to stop
    // the server in mid-transfer.
    putOnServer(QStringLiteral("plan.pln"), QByteArray(4 * 1024 * 1024, 'n'));
    folder.write(QStringLiteral("inbox/plan.pln"), "the plan on air");

    std::optional<ftp::DownloadRun> got;
    // runDownload would wait for the end, but here the server has to be stopped between start and
    // end, so the signal is connected by hand. The run ends before the captured variable goes out
    // of scope.
    QObject::connect(&downloader, &FtpDownload::finished, [&](const ftp::DownloadRun &r) { got = r; });
    downloader.download();
    // Once part of the file has arrived in its temporary file, the server goes away.
    ASSERT_TRUE(waitFor([&] { return partialDownloadBytes(folder.path() + "inbox") > 0; }));
    server.stop();
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    // The text joins the command, the client's own result and the server's last reply. A reply
    // that starts with 1 is a preliminary one in FTP: the data was announced, but its completion
    // was never confirmed.
    EXPECT_TRUE(got->error.startsWith(QStringLiteral("RETR plan.pln: Transferred a partial file; server: 1")))
        << got->error.toStdString();
    EXPECT_TRUE(got->fetched.isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("inbox/plan.pln")), QByteArray("the plan on air"));
    EXPECT_EQ(QDir(folder.path() + "inbox").entryList(QDir::Files), QStringList{"plan.pln"}); // no partial file left
    EXPECT_TRUE(notifier.errors.empty());                                                     // permanent link: silent
}

TEST_F(FtpTest, UploadSendsTheListedFilesAndTheStringAsRunStringHtm)
{
    ASSERT_TRUE(startServer()) << server.failure().toStdString();
    ticker.current.texts = lines({"1Скидки <b>до 50%</b> & больше", "2Кофе"});
    fields.setOn(key::FtpPublishString, true);
    folder.write(QStringLiteral("a/price.txt"), "old price");
    folder.write(QStringLiteral("b/price.txt"), "new price");
    // Longer than both uploads, so a store that overwrote the start without cutting off the rest
    // would leave a tail behind.
    putOnServer(QStringLiteral("price.txt"), "remote price that is longer than both");
    uploader.addFile(folder.file("a/price.txt"));
    // Both files have the same base name and so the same target. The second is neither dropped nor
    // renamed, and stored lists the name twice, in the order of sending, with the page after them.
    uploader.addFile(folder.file("b/price.txt"));

    const ftp::UploadRun run = runUpload();
    EXPECT_TRUE(run.error.isEmpty() && run.pageError.isEmpty())
        << run.error.toStdString() << run.pageError.toStdString();
    EXPECT_EQ(run.stored, (QStringList{"price.txt", "price.txt", "run_string.htm"}));
    EXPECT_EQ(folder.read(QStringLiteral("server/remote/price.txt")),
              QByteArray("new price")); // replaced, the later wins
    const QByteArray page = folder.read(QStringLiteral("server/remote/run_string.htm"));
    // The page also stands in the program's folder under the same name, byte for byte what was
    // sent.
    EXPECT_EQ(page, folder.read(QStringLiteral("run_string.htm")));
    const QStringList pageLines = textfile::splitLines(textfile::fromCp1251(page));
    // The leading digit of the string does not reach the page, while the closing tag and the
    // ampersand come out as entities.
    EXPECT_TRUE(pageLines.contains(QStringLiteral("<p> Скидки bдо 50%&lt;/b&gt; &amp; больше</p>")))
        << pageLines.join('\n').toStdString();
    // ftp.str keeps the strings as the ticker has them, with leading digits and markup.
    EXPECT_EQ(textfile::readLines(folder.file("ftp.str"), textfile::contentFileMaxBytes), ticker.current.texts);
}

TEST_F(FtpTest, ConnectButtonsReportTheDirectoryAndTheStateAsTheOperatorSeesIt)
{
    ASSERT_TRUE(startServer()) << server.failure().toStdString();
    FtpConnection &receive = downloader.connection();
    receive.connectByHand();
    ASSERT_TRUE(waitFor([&] { return !notifier.messages.empty(); }));
    // The slash at the end is the directory the server reports after login, its root, and not the
    // configured remote folder.
    EXPECT_EQ(notifier.messages.back(), QStringLiteral("Соеденились! Текущая директория/"));
    receive.connectByHand();
    // No wait is needed: with a connection open the answer is given before connectByHand returns.
    EXPECT_EQ(notifier.messages.back(), QStringLiteral("Вы уже соеденены!"));
    receive.disconnectByHand();
    // The notifier keeps its messages, so progress is read from their number: connected, already
    // connected, disconnected. The sending side's success is then the fourth.
    ASSERT_TRUE(waitFor([&] { return notifier.messages.size() == 3; }));
    EXPECT_EQ(notifier.messages.back(), QStringLiteral("Отсоединились от приема"));
    EXPECT_FALSE(receive.isConnected());

    FtpConnection &send = uploader.connection();
    send.connectByHand();
    ASSERT_TRUE(waitFor([&] { return notifier.messages.size() == 4; }));
    send.connectByHand();
    // The two directions have different wording for the same state, and the texts are compared
    // letter for letter.
    EXPECT_EQ(notifier.messages.back(),
              QStringLiteral("You are already connected. Please click Logout to disconnect."));
}

TEST_F(FtpTest, DialUpModeShowsErrorsWithoutThePasswordAndAlwaysHangsUp)
{
    ASSERT_TRUE(startServer()) << server.failure().toStdString();
    fields.setOn(key::FtpReceivePermanentLink, false);
    fields.setText(key::FtpReceivePassword, QStringLiteral("wrong-Пароль"));
    putOnServer(QStringLiteral("x.txt"), "x");

    // With no entry name set the operator is asked for one and nothing is dialled. The run still
    // goes on to the server, fails on the password and hangs up.
    const ftp::DownloadRun failed = runDownload(true);
    EXPECT_EQ(notifier.messages.front(), QStringLiteral("Задайте имя соединения "));
    ASSERT_EQ(notifier.errors.size(), 1u);
    // The searched word is common to the right and the wrong password, so either one would be
    // noticed in the message.
    EXPECT_FALSE(notifier.errors.front().contains(QStringLiteral("Пароль")));
    EXPECT_EQ(dial.calls, QStringList{"hang up"});
    EXPECT_FALSE(downloader.connection().linkTimer().isActive()); // not armed after an error

    fields.setText(key::DialReceiveEntry, QStringLiteral("Модем"));
    fields.setText(key::FtpReceivePassword, password);
    fields.setNumber(key::FtpReceiveLinkMin, 4);
    const ftp::DownloadRun run = runDownload(true);
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(run.fetched, QStringList{"x.txt"});
    EXPECT_TRUE(downloader.listedNames().isEmpty()); // cleared after a dial-up run
    // The first "hang up" is left from the failed run; the successful one added the dial and the
    // second hang-up.
    EXPECT_EQ(dial.calls, (QStringList{"hang up", "dial Модем", "hang up"}));
    EXPECT_EQ(notifier.messages.back(), QStringLiteral("Отсоединились"));
    EXPECT_TRUE(downloader.connection().linkTimer().isActive());
    EXPECT_EQ(downloader.connection().linkTimer().intervalMs(), 4 * 60000);

    // A port that is not a number is the conversion error.
    fields.setText(key::FtpReceivePort, QStringLiteral("21a"));
    // Nothing is waited for: the port is converted before any network work, so the error is
    // already there when download() returns.
    downloader.download();
    EXPECT_EQ(notifier.errors.back(), QStringLiteral("'21a' is not a valid integer value"));
}

TEST_F(FtpTest, AutomaticTransfersTakeTheirIntervalsFromTheFieldsAtStartAndOnChange)
{
    Timer &download = downloader.connection().transferTimer();
    Timer &upload = uploader.connection().transferTimer();
    EXPECT_EQ(download.name(), QString(key::FtpDownloadTimer));
    EXPECT_EQ(upload.name(), QString(key::FtpUploadTimer));
    // Set while the timer is off, the interval takes effect once the switch goes on: 10 minutes
    // become 600000 ms. A change while it runs is applied at once, giving 900000 ms.
    fields.setNumber(key::FtpDownloadIntervalMin, 10);
    fields.setOn(key::FtpAutoDownload, true);
    EXPECT_TRUE(download.isActive());
    EXPECT_EQ(download.intervalMs(), 10 * 60000);
    fields.setNumber(key::FtpDownloadIntervalMin, 15);
    EXPECT_EQ(download.intervalMs(), 15 * 60000);
    fields.setOn(key::FtpAutoDownload, false);
    EXPECT_FALSE(download.isActive());
    fields.setOn(key::FtpAutoUpload, true);
    // The test sets no upload interval, so these five minutes are the setting's default.
    EXPECT_EQ(upload.intervalMs(), 5 * 60000);

    // The connection-time timers run their first minute from program start and hang up on their tick.
    downloader.connection().startAtProgramStart();
    EXPECT_EQ(downloader.connection().linkTimer().intervalMs(), 60000);
    clock.advance(60000);
    // The hang-up comes although SetUp chose a permanent link. The timer fires once and does not
    // arm itself again.
    EXPECT_EQ(dial.calls, QStringList{"hang up"});
    EXPECT_FALSE(downloader.connection().linkTimer().isActive());
}

TEST_F(FtpTest, ADialUpTransferWaitsForTheLinkAndThenTriesAnyway)
{
    ASSERT_TRUE(startServer()) << server.failure().toStdString();
    putOnServer(QStringLiteral("x.txt"), "x");
    fields.setOn(key::FtpReceivePermanentLink, false);
    fields.setText(key::DialReceiveEntry, QStringLiteral("Модем"));
    dial.connected = false;
    bool finished = false;
    QObject::connect(&downloader, &FtpDownload::finished, [&] { finished = true; });

    downloader.download();
    clock.advance(10000);
    // Delivers queued signals, so a finished signal waiting in the event loop would be seen by the
    // checks that follow.
    QCoreApplication::processEvents();
    // More than ten polls in 10000 ms means the link is asked, on average, more often than once a
    // second.
    EXPECT_GT(dial.polls, 10); // the link was watched all that time
    EXPECT_FALSE(finished);
    EXPECT_FALSE(QFileInfo::exists(local("x.txt"))); // nothing before the link is up
    dial.connected = true;
    // One polling interval is enough for the waiting transfer to notice the link.
    clock.advance(FtpConnection::linkPollMs);
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(QFileInfo::exists(local("x.txt")));

    // A link that never comes up: after the wait the transfer tries anyway (and here gets through).
    finished = false;
    dial.connected = false;
    // Without the old copy, the file found at the end can only come from the second run.
    QFile::remove(local("x.txt"));
    downloader.download();
    // Stops one poll short of the limit, where the transfer must still be waiting. The next step
    // of linkPollMs reaches the limit and starts it.
    clock.advance(FtpConnection::linkWaitMs - FtpConnection::linkPollMs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(downloader.busy());
    clock.advance(FtpConnection::linkPollMs);
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(QFileInfo::exists(local("x.txt")));
    EXPECT_EQ(dial.calls, (QStringList{"dial Модем", "hang up", "dial Модем", "hang up"}));
}

namespace {

// The warnings of the FTP exchange logged while it lives.
class FtpLogLines {
public:
    // Qt's message handler is a plain function pointer, so the lambda cannot capture and finds the
    // list through a static pointer. Only one object may live at a time. The pointer is set before
    // the handler goes in, and messages of other categories are swallowed, not passed on.
    FtpLogLines()
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            // The category may be null, so it is tested before the comparison. The message type is
            // ignored, so a line of any severity counts.
            if (context.category && QLatin1String(context.category) == QLatin1String("kadrel.ftp"))
                s_lines->append(text);
        });
    }
    ~FtpLogLines()
    {
        // The old handler goes back first; after that no message can reach the lambda through the
        // cleared pointer.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // Counts lines, not occurrences: a line that has the text twice counts once.
    qsizetype count(const QString &part) const
    {
        return std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(part); });
    }
    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous;
};

} // namespace

TEST_F(FtpTest, AFolderOrAVanishedNameIsPassedOverOnceAndTheRestArrives)
{
    // Sorting puts the folder and the name without a file ahead of the real ones, so c.txt and
    // d.pln arrive only if the run goes on past both.
    ASSERT_TRUE(startServer({QStringLiteral("--sorted"), QStringLiteral("--ghost"), QStringLiteral("b_gone.txt")}))
        << server.failure().toStdString();
    putOnServer(QStringLiteral("a_folder/inner.txt"), "inside");
    putOnServer(QStringLiteral("c.txt"), "c");
    putOnServer(QStringLiteral("d.pln"), "d");
    FtpLogLines log;

    // Both runs must report the same names, while the log checked after the loop may mention each
    // passed-over name only once.
    for (int run = 0; run < 2; ++run) {
        const ftp::DownloadRun got = runDownload();
        EXPECT_TRUE(got.error.isEmpty()) << got.error.toStdString();
        EXPECT_EQ(got.listed, (QStringList{"a_folder", "b_gone.txt", "c.txt", "d.pln"}));
        EXPECT_EQ(got.fetched, (QStringList{"c.txt", "d.pln"}));
        EXPECT_EQ(got.passedOver, (QStringList{"a_folder", "b_gone.txt"}));
    }
    EXPECT_EQ(QDir(folder.path() + "inbox").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"c.txt", "d.pln"}));
    EXPECT_EQ(folder.read(QStringLiteral("inbox/d.pln")), QByteArray("d"));
    EXPECT_EQ(log.count(QStringLiteral("a_folder")), 1) << log.lines.join('\n').toStdString(); // once, not every run
    EXPECT_EQ(log.count(QStringLiteral("b_gone.txt")), 1);
    EXPECT_TRUE(downloader.connection().isConnected());
    EXPECT_TRUE(notifier.errors.empty());
}

TEST_F(FtpTest, AnErrorNamesTheTransfersOwnResultAndTheServersLastReply)
{
    // A 550 for a name that is not there.
    ASSERT_TRUE(startServer({QStringLiteral("--stall"), QStringLiteral("big.bin")})) << server.failure().toStdString();
    putOnServer(QStringLiteral("big.bin"), QByteArray(4 * 1024 * 1024, 'b'));
    FtpClient client;
    client.setAccount({QStringLiteral("127.0.0.1"), server.port(), user, password});
    // Short time-outs, so that the stalled transfer below ends within seconds.
    client.setTimeouts(5, 2);
    // The client is used directly here, without FtpDownload, so the test makes the local folder
    // itself.
    ASSERT_TRUE(QDir().mkpath(local(QString())));
    try {
        client.retrieve(QStringLiteral("remote"), QStringLiteral("gone.txt"), local(QStringLiteral("gone.txt")));
        // Reached only if retrieve did not throw. An exception of another type would leave the
        // test and be reported by gtest.
        ADD_FAILURE() << "a missing file arrived";
    } catch (const FtpFileError &e) {
        EXPECT_EQ(e.reason(), FtpFileError::Reason::NotAFile);
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("RETR gone.txt: Remote file not found; server: 550 ")))
            << e.text().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("gone.txt"))));

    // A server that stops midway: the idle time-out, after the server's word that the data comes.
    const ftp::DownloadRun stalled = ftp::download(client, QStringLiteral("remote"), local(QString()));
    EXPECT_TRUE(stalled.error.startsWith(QStringLiteral("RETR big.bin: Timeout was reached; server: 1")))
        << stalled.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("big.bin"))));
}

TEST_F(FtpTest, AFileOverItsCapOrTheFreeSpaceIsRefusedAndTheOldCopyStays)
{
    ASSERT_TRUE(startServer()) << server.failure().toStdString();
    putOnServer(QStringLiteral("plan.pln"), QByteArray(5000, 'p'));
    putOnServer(QStringLiteral("news.str"), "1News\r\n");
    putOnServer(QStringLiteral("clip.avi"), QByteArray(20 << 20, 'c'));
    folder.write(QStringLiteral("inbox/plan.pln"), "the plan on air");
    folder.write(QStringLiteral("inbox/clip.avi"), "the clip on air");
    FtpClient client;
    client.setAccount({QStringLiteral("127.0.0.1"), server.port(), user, password});
    auto inbox = [&] { return QDir(local(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };

    // Plans and strings have their readers' cap, media a larger one; the size the server names is checked first.
    ftp::DownloadLimits limits;
    // The capital letters show that the kind of a file is found without regard to case.
    EXPECT_EQ(limits.forName(QStringLiteral("week.PLN")).maxBytes, textfile::contentFileMaxBytes);
    EXPECT_EQ(limits.forName(QStringLiteral("news.str")).maxBytes, textfile::contentFileMaxBytes);
    // 2048 MiB are 2147483648 bytes, one more than a 32-bit int can hold, hence the 64-bit operand
    // before the shift.
    EXPECT_EQ(limits.forName(QStringLiteral("clip.avi")).maxBytes, qint64(2048) << 20);
    // Lowers the cap for plans and strings only. The plan of 5000 bytes is refused, the string
    // file of 7 bytes passes, and the clip of 20 MiB is held to the media cap.
    limits.textBytes = 1000;
    ftp::DownloadRun run = ftp::download(client, QStringLiteral("remote"), local(QString()), limits);
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(run.fetched.size(), 2);
    ASSERT_EQ(run.refused.size(), 1);
    EXPECT_EQ(run.refused.front(),
              QStringLiteral("RETR plan.pln: the file of 5000 bytes is larger than 1000 bytes, "
                             "the most a file of its kind may have; the local file stays as it was"));
    EXPECT_EQ(folder.read(QStringLiteral("inbox/plan.pln")), QByteArray("the plan on air"));
    EXPECT_EQ(folder.read(QStringLiteral("inbox/clip.avi")).size(), 20 << 20);

    // No room on the disk for the new clip beside the old one, what it keeps free set aside.
    folder.write(QStringLiteral("inbox/clip.avi"), "the clip on air");
    limits = ftp::DownloadLimits();
    // Setting aside all but 8 MiB of the free space leaves no room for the clip of 20971520 bytes
    // but enough for the two small files. The space is measured after the old clip was made small
    // again, so what that freed is included.
    limits.keepFreeBytes = QStorageInfo(local(QString())).bytesAvailable() - (8 << 20);
    run = ftp::download(client, QStringLiteral("remote"), local(QString()), limits);
    EXPECT_EQ(run.fetched, (QStringList{"news.str", "plan.pln"})) << run.refused.join('\n').toStdString();
    ASSERT_EQ(run.refused.size(), 1);
    EXPECT_TRUE(run.refused.front().startsWith(QStringLiteral("RETR clip.avi: no room for the file of 20971520 bytes")))
        << run.refused.front().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("inbox/clip.avi")), QByteArray("the clip on air"));
    EXPECT_EQ(inbox(), (QStringList{"clip.avi", "news.str", "plan.pln"})); // no partial file left
}

TEST_F(FtpTest, AServerThatNamesNoSizeIsStoppedAtTheCapWhileTheFileArrives)
{
    ASSERT_TRUE(startServer({QStringLiteral("--no-size")})) << server.failure().toStdString();
    putOnServer(QStringLiteral("clip.avi"), QByteArray(3 << 20, 'c'));
    putOnServer(QStringLiteral("z.txt"), "z");
    folder.write(QStringLiteral("inbox/clip.avi"), "the clip on air");
    // One megabyte is 1048576 bytes here and the clip has 3145728, so the cap is reached after a
    // third of it. The message can name only the limit, since the full size was never announced.
    fields.setNumber(key::FtpMediaMaxMb, 1); // the setting of the media cap
    fields.setOn(key::FtpReceivePermanentLink, false);
    fields.setText(key::DialReceiveEntry, QStringLiteral("Модем"));

    const ftp::DownloadRun run = runDownload();
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // A refusal ends that one file, not the run: z.txt still arrives and error stays empty.
    EXPECT_EQ(run.fetched, QStringList{"z.txt"});
    const QString refused = QStringLiteral("RETR clip.avi: the file is larger than 1048576 bytes, the most a file of "
                                           "its kind may have; the local file stays as it was");
    EXPECT_EQ(run.refused, QStringList{refused});
    EXPECT_EQ(notifier.errors, std::vector<QString>{refused}); // dial-up mode shows it
    EXPECT_EQ(folder.read(QStringLiteral("inbox/clip.avi")), QByteArray("the clip on air"));
    EXPECT_EQ(QDir(local(QString())).entryList(QDir::Files), (QStringList{"clip.avi", "z.txt"}));
}
