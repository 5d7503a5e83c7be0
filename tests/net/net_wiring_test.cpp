// The network exchange wired into the whole program, in-process: settings
// read at start, the real buttons of the main window, the real string block.

#include "settings/component_table.h"
#include "settings/net_keys.h"
#include "app/settings_file.h"
#include "common/text_file.h"
#include "local_server.h"
#include "net/ftp_download.h"
#include "net/ftp_upload.h"
#include "net/rss_reader.h"
#include "in_process_program.h"
#include "ticker/string_block.h"

#include <QListWidget>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

// Presses a button of the real main window, found by its settings key, so the test goes through
// the same wiring as a user's click.
void clickButton(InProcessProgram &p, const char *key)
{
    click(p.shell->mainWindow().component(QString::fromLatin1(key)));
}

} // namespace

TEST(NetWiring, RssButtonAndTimerWorkOnTheStringOnAir)
{
    InProcessProgram p(QStringLiteral("15.12.2026 06:00:00"));
    // The address set below is a bare file name, so the feed comes from the program's own folder
    // and no server is needed. The file is written before the program starts.
    p.folder.write(QStringLiteral("news.xml"), R"(<rss version="2.0"><channel><lastBuildDate>сегодня</lastBuildDate>
<item><title>Первая</title></item><item><title>Вторая</title></item></channel></rss>)");
    p.startWith({{key::RssAddress, QStringLiteral("news.xml")},
                 {key::RssAutoUpdate, QStringLiteral("True")},
                 {key::RssIntervalMin, QStringLiteral("7")}});
    Timer &timer = p.shell->rss().timer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.intervalMs(), 7 * 60000); // from its field at start

    // Counts are taken relative to this, because the string may already hold lines. The feed adds
    // three: its build date and two items.
    const qsizetype before = p.shell->block().texts().size();
    clickButton(p, key::RssLoadButton);
    // The click only begins the load, so the test waits for the lines rather than reading them at
    // once.
    ASSERT_TRUE(waitFor([&] { return p.shell->block().texts().size() == before + 3; }));
    EXPECT_EQ(p.shell->block().texts().mid(before), (QStringList{" _ сегодня", " _ Первая", " _ Вторая"}));
    EXPECT_EQ(p.shell->fields().text(key::TextLineCount), QString::number(before + 3));
    EXPECT_EQ(p.notifier.messages.back(), QString::fromUtf8(rss::loadNoticeMessage));

    // The timer's tick brings the feed anew: still one set of its lines.
    p.clock.advance(7 * 60000);
    // The clock moved by exactly one interval, 7 * 60000 = 420000 ms, so the timer is due once.
    // The reader must be idle before counting, or the lines could still be those of the first
    // load.
    ASSERT_TRUE(waitFor([&] { return !p.shell->rss().busy(); }));
    // The second load replaces the first one's lines. If it appended them, the size would be
    // before + 6.
    EXPECT_EQ(p.shell->block().texts().size(), before + 3);
}

TEST(NetWiring, FtpButtonsDownloadIntoTheListAndPublishTheStringOnAir)
{
    InProcessProgram p(QStringLiteral("15.12.2026 06:00:00"));
    p.folder.write(QStringLiteral("server/in/plan.pln"), "plan");
    // The placeholder file exists only so that server/out is there for the upload.
    p.folder.write(QStringLiteral("server/out/.keep"), "");
    LocalServer server;
    ASSERT_TRUE(server.startFtp(p.folder.file("server"), QStringLiteral("op"), QStringLiteral("pw")))
        << server.failure().toStdString();
    const QString port = QString::number(server.port());
    p.startWith({{key::FtpReceiveHost, QStringLiteral("127.0.0.1")},
                 {key::FtpReceivePort, port},
                 {key::FtpReceiveUser, QStringLiteral("op")},
                 {key::FtpReceivePassword, QStringLiteral("pw")},
                 {key::FtpReceiveRemoteFolder, QStringLiteral("in")},
                 {key::FtpReceiveLocalFolder, QStringLiteral("inbox")},
                 {key::FtpReceivePermanentLink, QStringLiteral("True")},
                 {key::FtpSendHost, QStringLiteral("127.0.0.1")},
                 {key::FtpSendPort, port},
                 {key::FtpSendUser, QStringLiteral("op")},
                 {key::FtpSendPassword, QStringLiteral("pw")},
                 {key::FtpSendRemoteFolder, QStringLiteral("out")},
                 {key::FtpSendPermanentLink, QStringLiteral("True")},
                 {key::FtpPublishString, QStringLiteral("True")}});
    EXPECT_TRUE(p.shell->ftpDownload().connection().linkTimer().isActive()); // its first minute from start

    clickButton(p, key::FtpDownloadButton);
    auto *list = p.shell->mainWindow().findChild<QListWidget *>(QString(key::FtpDownloadedList));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return list->count() == 1; }));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("plan.pln"));
    EXPECT_EQ(p.folder.read(QStringLiteral("inbox/plan.pln")), QByteArray("plan"));

    // The three lists run in parallel, one index and one tariff for each text, so they must have
    // equal lengths.
    p.shell->block().replace({lines({"1Акция <сегодня>", "2Кофе"}), lines({"0", "0"}), lines({"0", "0"})});
    clickButton(p, key::FtpUploadButton);
    ASSERT_TRUE(waitFor([&] { return !p.folder.read(QStringLiteral("server/out/run_string.htm")).isEmpty(); }));
    // The page can be visible on the server while it is still being written. Waiting for the
    // upload to finish as well keeps the read below from seeing half of it.
    ASSERT_TRUE(waitFor([&] { return !p.shell->ftpUpload().busy(); }));
    const QStringList page =
        textfile::readLines(p.folder.file("server/out/run_string.htm"), textfile::contentFileMaxBytes);
    // "1Акция <сегодня>" is published without its leading digit, which leaves a space, and without
    // its angle brackets, which would otherwise read as markup.
    EXPECT_TRUE(page.contains(QStringLiteral("<p> Акция сегодня</p>"))) << page.join('\n').toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<p> Кофе</p>")));
    // Checked last, so it covers the download and the upload together.
    EXPECT_TRUE(p.notifier.errors.empty());
}
