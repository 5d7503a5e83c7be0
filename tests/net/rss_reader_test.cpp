/*
 * Runs an RSS reader against an HTTP server on the loopback address and looks at what reaches the
 * ticker, the operator's messages and the timer. SetUp writes the feed files, starts the server on
 * their folder and puts one old headline on the ticker. From there updateFrom sets the address
 * field, starts an update and waits for the reader's signal, since the download finishes later in
 * the event loop. The timer case moves the fixture's clock by whole minutes, while the downloads
 * it sets off still take real time.
 */
#include "net/rss_reader.h"

#include "settings/net_keys.h"
#include "common/text_file.h"
#include "local_server.h"
#include "net_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

const QString invalidAddress = QStringLiteral("Неверный адрес RSS-канала");

// A feed server on 127.0.0.1 with the feeds of the cases below, and a reader
// on the ticker's lines.
class RssReaderTest : public ::testing::Test, public NetFixture {
protected:
    void SetUp() override
    {
        // The folder has to exist before the feeds are written and before the server is started on
        // it.
        ASSERT_TRUE(QDir().mkpath(site()));
        write("utf8.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>Лента</title>
<lastBuildDate>Tue, 15 Dec 2026 05:00:00 GMT</lastBuildDate>
<item><title>Снег в Москве</title></item>
<item><title>Строка
с переводом&#13;&#10;и ещё</title></item>
</channel></rss>
)");
        // The bytes really are Windows-1251, as the declaration says. The build date is a plain
        // word, so the reader has to pass it on as text and not parse it as a date.
        write("cp1251.xml", textfile::toCp1251(QStringLiteral(
                                R"(<?xml version="1.0" encoding="windows-1251"?>
<rss version="2.0"><channel><lastBuildDate>вчера</lastBuildDate>
<item><title>Курс рубля</title></item></channel></rss>)")));
        // The title expands through two levels: 8 x 9 = 72 copies of "lol", 216 characters. That
        // is far below the size limit, so the refusal expected for this feed has nothing to do
        // with its length.
        write("laughs.xml", R"(<?xml version="1.0"?>
<!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
<!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">]>
<rss version="2.0"><channel><item><title>&lol2;</title></item></channel></rss>)");
        // The feed is well formed and has a version, so its size is the one reason to refuse it.
        // The loop stops at the first item past the limit and overshoots it by at most one 68-byte
        // item, plus the closing tags.
        QByteArray huge = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>";
        while (huge.size() <= rss::maxFeedBytes)
            huge += "<item><title>padding padding padding padding padding</title></item>\n";
        write("huge.xml", huge + "</channel></rss>");
        write("old.xml", R"(<rss version="0.91"><channel><item><title>a</title></item></channel></rss>)");
        write("page.html", "<html><body><p>Not a feed</p></body></html>");
        write("plain.txt", "Not XML at all < & >");
        write("noversion.xml", "<rss><channel><item><title>без версии</title></item></channel></rss>");
        // Windows-1251 named only by the server's header: the declaration has no encoding.
        write("header.cp1251.xml",
              textfile::toCp1251(QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
                                                "<lastBuildDate>сегодня</lastBuildDate>"
                                                "<item><title>Погода: снег</title></item></channel></rss>")));
        ASSERT_TRUE(
            server.start({qEnvironmentVariable("KADREL_SOURCE_DIR") + "/tests/net/fixtures/feed_server.py", site()}))
            << server.failure().toStdString();

        // The three lists are texts, indexes and tariffs, one entry per line. The first line is
        // the operator's own and has to survive every update; the second, with the " _ " prefix,
        // is a headline from an earlier feed.
        ticker.current = {{"1Объявление", " _ старая новость"}, {"1", "0"}, {"3", "0"}};
        QObject::connect(&reader, &RssReader::updated, [this] { ++updates; });
    }

    // There is no separator here, so folder.path() has to end in one for this to be the folder
    // that write() fills.
    QString site() const { return folder.path() + QStringLiteral("site"); }
    void write(const char *name, const QByteArray &bytes) { folder.write(QStringLiteral("site/") + name, bytes); }
    QString url(const char *name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(name);
    }

    // One update of the feed at address, run to its end.
    void updateFrom(const QString &address)
    {
        fields.setText(key::RssAddress, address);
        // The count is taken before update(), so an update that ends inside the call, as one with
        // an empty address may, is still noticed.
        const int before = updates;
        reader.update();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(waitFor([&] { return updates > before; }));
    }

    LocalServer server;
    // Declared after the server, so it is destroyed first and never outlives the server it reads
    // from.
    RssReader reader{context, ticker};
    int updates = 0;
};

} // namespace

TEST_F(RssReaderTest, FeedsInUtf8AndWindows1251ReplaceThePreviousHeadlines)
{
    updateFrom(url("utf8.xml"));
    // The build date leads, then the titles; the channel's own title is not shown. Each line-break
    // character turns into one space: the raw newline gives one, and the pair &#13;&#10; gives
    // two.
    EXPECT_EQ(ticker.current.texts, lines({"1Объявление", " _ Tue, 15 Dec 2026 05:00:00 GMT", " _ Снег в Москве",
                                           " _ Строка с переводом  и ещё"}));
    EXPECT_EQ(ticker.current.indexes, lines({"1", "0", "0", "0"}));
    EXPECT_EQ(ticker.current.tariffs, lines({"3", "0", "0", "0"}));
    EXPECT_EQ(ticker.replacements, 1); // removal and additions in one step

    updateFrom(url("cp1251.xml"));
    // The date and both titles of the first feed are gone, so headlines are replaced and do not
    // pile up.
    EXPECT_EQ(ticker.current.texts, lines({"1Объявление", " _ вчера", " _ Курс рубля"}));
    EXPECT_TRUE(notifier.messages.empty());

    // A file path from the program folder is read as well.
    folder.write(QStringLiteral("local.xml"), folder.read(QStringLiteral("site/utf8.xml")));
    updateFrom(QStringLiteral("local.xml"));
    // The operator's line, the date and two titles, the same as this feed gave over HTTP.
    EXPECT_EQ(ticker.current.texts.size(), 4);
}

TEST_F(RssReaderTest, AFeedNotReadLeavesTheHeadlinesAndSaysWhatHappened)
{
    const QString notAFeed = QStringLiteral("По адресу RSS-канала нет RSS-ленты");
    // Three kinds of failure have texts of their own: a server error with its number, an address
    // that yields no document, and a document that is not an RSS feed. The oversized feed alone
    // carries the reader's detail after the prefix.
    const struct {
        QString address;
        QString message;
    } cases[] = {
        {url("status/500"), QStringLiteral("Сервер RSS-канала ответил ошибкой 500")},
        {url("status/503"), QStringLiteral("Сервер RSS-канала ответил ошибкой 503")},
        {url("missing.xml"), invalidAddress},
        {QStringLiteral("http://127.0.0.1:1/feed.xml"), invalidAddress},
        {QStringLiteral("ftp://example.com/f"), invalidAddress},
        {QString(), invalidAddress},
        {QStringLiteral("no-such-file.xml"), invalidAddress},
        {url("laughs.xml"), notAFeed},
        {url("page.html"), notAFeed},
        {url("plain.txt"), notAFeed},
        {url("huge.xml"), QStringLiteral("RSS-канал не прочитан: the feed is larger than 5242880 bytes")},
    };
    const TickerLines onAir = ticker.current;
    for (const auto &c : cases) {
        // Messages pile up in the notifier, and the check below wants exactly one for each
        // address.
        notifier.messages.clear();
        updateFrom(c.address);
        EXPECT_EQ(ticker.current.texts, onAir.texts) << c.address.toStdString(); // the old headline stays
        EXPECT_EQ(ticker.current.indexes, onAir.indexes) << c.address.toStdString();
        EXPECT_EQ(notifier.messages, std::vector<QString>{c.message}) << c.address.toStdString();
    }
    // Equal texts alone would also pass if the headlines were taken off and put back; a count of
    // zero rules that out.
    EXPECT_EQ(ticker.replacements, 0);

    // The next feed read whole replaces them, in one step.
    updateFrom(url("cp1251.xml"));
    EXPECT_EQ(ticker.current.texts, lines({"1Объявление", " _ вчера", " _ Курс рубля"}));
    EXPECT_EQ(ticker.replacements, 1);
}

TEST_F(RssReaderTest, TheServersCharsetHoldsWhenTheDocumentNamesNone)
{
    // XML without a declared encoding is read as UTF-8, and these bytes would not give Cyrillic
    // that way. The right text shows that the charset of the HTTP header was used.
    updateFrom(url("header.cp1251.xml"));
    EXPECT_EQ(ticker.current.texts, lines({"1Объявление", " _ сегодня", " _ Погода: снег"}));
    EXPECT_TRUE(notifier.messages.empty());

    // An rss element without a version is read anyway, and the operator is told so.
    updateFrom(url("noversion.xml"));
    // This feed has no build date, so the title directly follows the operator's line.
    EXPECT_EQ(ticker.current.texts, lines({"1Объявление", " _ без версии"}));
    EXPECT_EQ(notifier.messages,
              std::vector<QString>{QStringLiteral("RSS-канал не указывает версию RSS; лента прочитана")});
}

TEST_F(RssReaderTest, AFeedOfManyItemsAddsItsFirstThousandInOneStep)
{
    QByteArray many = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><lastBuildDate>d</lastBuildDate>";
    // The items come to 3,788,890 bytes, under the 5,242,880 allowed, so it is the item limit that
    // cuts the feed. Their text sits in a t element, not a title, and is still expected as a
    // headline.
    for (int i = 0; i < 150000; ++i)
        many += "<item><t>" + QByteArray::number(i) + "</t></item>";
    write("many.xml", many + "</channel></rss>");
    updateFrom(url("many.xml"));
    // The operator's line, the build date, then the items. Numbering starts at 0, so the
    // thousandth item reads 999.
    ASSERT_EQ(ticker.current.texts.size(), 1 + 1 + rss::maxFeedItems);
    EXPECT_EQ(ticker.current.texts.at(2), QStringLiteral(" _ 0"));
    EXPECT_EQ(ticker.current.texts.back(), QStringLiteral(" _ 999"));
    EXPECT_EQ(ticker.current.indexes.size(), ticker.current.texts.size());
    EXPECT_EQ(ticker.replacements, 1);
}

TEST_F(RssReaderTest, AnOldVersionAddsItsErrorLineOnce)
{
    updateFrom(url("old.xml"));
    updateFrom(url("old.xml"));
    // The old headline gives way to the error line, the feed's title "a" is not added, and the
    // second update leaves no second copy of the error.
    EXPECT_EQ(ticker.current.texts, (QStringList{"1Объявление", QString::fromUtf8(rss::versionErrorLine)}));
}

TEST_F(RssReaderTest, TheTimerTakesItsIntervalFromTheFieldAtStartAndOnEveryChange)
{
    Timer &timer = reader.timer();
    EXPECT_EQ(timer.name(), QString(key::RssTimer));
    fields.setNumber(key::RssIntervalMin, 7);
    fields.setOn(key::RssAtProgramStart, true);
    fields.setText(key::RssAddress, url("cp1251.xml"));
    // From program start: the first update after a minute, then the period of the field.
    reader.startAtProgramStart();
    EXPECT_TRUE(timer.isActive());
    // The first wait is one minute whatever the field says; the 7 minutes apply only once that
    // tick has come.
    EXPECT_EQ(timer.intervalMs(), 60000);
    clock.advance(60000);
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    EXPECT_EQ(timer.intervalMs(), 7 * 60000);
    fields.setNumber(key::RssIntervalMin, 12);
    // The new period reaches the running timer at once, without waiting for the next tick.
    EXPECT_EQ(timer.intervalMs(), 12 * 60000);

    // Each tick updates; the switch stops and starts the timer.
    clock.advance(12 * 60000);
    ASSERT_TRUE(waitFor([&] { return updates == 2; }));
    EXPECT_EQ(ticker.current.texts, lines({"1Объявление", " _ вчера", " _ Курс рубля"}));
    fields.setOn(key::RssAutoUpdate, true);
    fields.setOn(key::RssAutoUpdate, false);
    EXPECT_FALSE(timer.isActive());
    fields.setOn(key::RssAutoUpdate, true);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.intervalMs(), 12 * 60000);
}

TEST_F(RssReaderTest, TheLoadButtonGivesItsNoticeAndTheConnectButtonArmsTheTimerWhenSwitchedOn)
{
    fields.setText(key::RssAddress, url("cp1251.xml"));
    reader.noticeThenUpdate();
    // The notice is there as soon as the call returns, before the update has ended.
    EXPECT_EQ(notifier.messages, std::vector<QString>{QString::fromUtf8(rss::loadNoticeMessage)});
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    EXPECT_FALSE(reader.timer().isActive());

    fields.setOn(key::RssAutoUpdate, true);
    // Switching on has already started the timer, so it is stopped by hand; otherwise the check
    // below could not tell whether updateNow() arms it.
    reader.timer().stop();
    reader.updateNow();
    EXPECT_TRUE(reader.timer().isActive());
    ASSERT_TRUE(waitFor([&] { return updates == 2; }));
}
