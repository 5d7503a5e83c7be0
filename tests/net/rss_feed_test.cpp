/*
 * Checks how bytes of a feed become ticker lines and how those lines are merged into the string on
 * air. The first half feeds documents to parseFeed and looks at the kind, the reason and the
 * lines, which start with " _ ". The second half passes such results to applyFeed, which finds
 * earlier feed lines by their "_" in second place, drops them and appends the new ones. Texts,
 * indexes and tariffs are parallel lists, so a removal or an addition has to touch all three.
 */
#include "net/rss_feed.h"

#include "common/text_file.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::rss;

namespace {

// Wraps a channel body in a complete document. Passing "" for the attributes gives an rss element
// with no version.
QByteArray feed(const char *channelBody, const char *rssAttributes = R"(version="2.0")")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss ") + rssAttributes + "><channel>\n"
           + channelBody + "\n</channel></rss>\n";
}

// Numbers the indexes from 1 and sets each tariff to "2", so that after a merge the surviving
// entries can be told from the feed's own, which carry "0".
TickerLines block(QStringList texts)
{
    TickerLines lines;
    lines.texts = texts;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        lines.indexes.append(QString::number(i + 1));
        lines.tariffs.append(QStringLiteral("2"));
    }
    return lines;
}

} // namespace

TEST(RssFeed, TakesTheFirstBuildDateAndEveryItemsFirstChildInDocumentOrder)
{
    // Each item gives the text of its first child, whatever that child is: a description or a link
    // wins over a later title, and bare text wins too. An empty item gives no line. The item
    // within an item counts twice, once as the outer one's first child and once by itself, hence
    // the repeated last line.
    const Feed read = parseFeed(feed(R"(
        <title>Новости</title>
        <lastBuildDate>Tue, 15 Dec 2026 06:00:00 GMT</lastBuildDate>
        <item>
            <title>Первая <b>новость</b></title><link>http://example.com/1</link>
        </item>
        <item><description>Описание вместо заголовка</description><title>не эта</title></item>
        <item><link>http://example.com/3</link></item>
        <item></item>
        <lastBuildDate>вторая дата не берётся</lastBuildDate>
        <outer><item><title>Вложенный пункт тоже считается</title></item></outer>
        <item>Текст прямо в пункте<title>не этот</title></item>
        <item><item><title>пункт в пункте</title></item></item>)"));
    EXPECT_EQ(read.kind, FeedKind::Rss20);
    EXPECT_EQ(read.lines,
              (QStringList{" _ Tue, 15 Dec 2026 06:00:00 GMT", " _ Первая новость", " _ Описание вместо заголовка",
                           " _ http://example.com/3", " _ Вложенный пункт тоже считается", " _ Текст прямо в пункте",
                           " _ пункт в пункте", " _ пункт в пункте"}));
}

TEST(RssFeed, ControlCharactersInAHeadlineBecomeSpacesSoItStaysOneLine)
{
    // Inside CDATA the XML reader has already made CR LF one LF.
    const Feed read = parseFeed(feed("<item><title>Строка один&#13;&#10;строка два\tтри&#x85;</title></item>"
                                     "<item><title><![CDATA[\r\n  С переводом\r\nстроки  ]]></title></item>"));
    // Character references escape XML's line-end handling, so &#13;&#10; gives two spaces, while
    // the CR LF typed inside CDATA is already one LF and gives one. Spaces at either end are
    // trimmed, including the one made from &#x85;.
    EXPECT_EQ(read.lines, (QStringList{" _ Строка один  строка два три", " _ С переводом строки"}));
}

TEST(RssFeed, CharactersWithoutAWindows1251FormAreReplaced)
{
    const Feed read = parseFeed(feed("<item><title>Цена 5€ — 日本</title></item>"));
    ASSERT_EQ(read.lines.size(), 1);
    // The euro sign and the dash exist in windows-1251 and stay. The two Japanese characters do
    // not, and each becomes one "?".
    EXPECT_EQ(read.lines.at(0), QStringLiteral(" _ Цена 5€ — ??"));
}

TEST(RssFeed, AWindows1251DocumentIsDecodedFromItsProlog)
{
    const QByteArray bytes = textfile::toCp1251(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><rss version=\"2.0\"><channel>"
        "<lastBuildDate>сегодня</lastBuildDate><item><title>Ёлки в продаже</title></item></channel></rss>"));
    EXPECT_EQ(parseFeed(bytes).lines, (QStringList{" _ сегодня", " _ Ёлки в продаже"}));
}

TEST(RssFeed, RefusesWhatItMustNotRead)
{
    // Each level repeats the one below ten times, so &lol3; would expand to 1000 copies. The
    // expected reason is the DTD itself, not the size of the result.
    const QByteArray laughs = R"(<?xml version="1.0"?>
<!DOCTYPE rss [
 <!ENTITY lol "lol">
 <!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
 <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
 <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
]>
<rss version="2.0"><channel><item><title>&lol3;</title></item></channel></rss>)";
    const QByteArray external = R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<rss version="2.0"><channel><item><title>&x;</title></item></channel></rss>)";
    // The elements are never closed, so the document is malformed as well. Expecting "nested
    // deeper" requires the depth limit to act during reading, before the end of the data is
    // reached.
    QByteArray deep = "<rss version=\"2.0\">";
    for (int i = 0; i < maxFeedDepth + 1; ++i)
        deep += "<a>";
    // The oversized case is one byte over the limit and consists of spaces only. It must be
    // refused for its size, not for being no XML.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"billion laughs", laughs, "DTD"},
        {"external entity", external, "DTD"},
        {"too large", QByteArray(maxFeedBytes + 1, ' '), "larger than"},
        {"nested too deep", deep, "nested deeper"},
        {"not XML", "<html><body>Not found", "not well-formed"},
        {"no rss element", "<feed><entry/></feed>", "no rss element"},
    };
    for (const auto &c : cases) {
        const Feed read = parseFeed(c.bytes);
        EXPECT_EQ(read.kind, FeedKind::NotRss) << c.what;
        EXPECT_TRUE(read.reason.contains(QLatin1String(c.reason))) << c.what << ": " << read.reason.toStdString();
        EXPECT_TRUE(read.lines.isEmpty()) << c.what;
    }
}

TEST(RssFeed, VersionDecidesWhetherTheFeedIsRead)
{
    EXPECT_EQ(parseFeed(feed("<item><title>a</title></item>", "")).kind, FeedKind::NoVersion);
    // A missing version is noted in the kind, but the lines are still taken. A version other than
    // the accepted one, as below, gives none.
    EXPECT_EQ(parseFeed(feed("<item><title>a</title></item>", "")).lines, QStringList{" _ a"});
    const Feed old = parseFeed(feed("<item><title>a</title></item>", R"(version="0.91")"));
    EXPECT_EQ(old.kind, FeedKind::WrongVersion);
    EXPECT_TRUE(old.lines.isEmpty());
}

TEST(RssFeed, AnUpdateReplacesThePreviousFeedLinesKeepingTheOthersAligned)
{
    Feed first;
    first.kind = FeedKind::Rss20;
    first.lines = QStringList{" _ дата", " _ старая новость"};
    Feed second = first;
    second.lines = QStringList{" _ дата 2", " _ новая новость"};

    // "1_акция": a user line with "_" second is taken for a feed line, as it always was.
    const TickerLines before = block({"1Объявление", "1_акция", "2Второе", "x"});
    // The indexes begin as 1, 2, 3, 4. Dropping "1_акция" must drop index 2 with it, which leaves
    // 1, 3, 4. The text "x" has no second character and must simply be kept.
    const TickerLines once = applyFeed(before, first);
    const TickerLines twice = applyFeed(once, second);
    EXPECT_EQ(twice.texts, (QStringList{"1Объявление", "2Второе", "x", " _ дата 2", " _ новая новость"}));
    EXPECT_EQ(twice.indexes, (QStringList{"1", "3", "4", "0", "0"}));
    EXPECT_EQ(twice.tariffs, (QStringList{"2", "2", "2", "0", "0"}));

    // A feed that was not read changes nothing: the headlines stay until one is read whole.
    const TickerLines failed = applyFeed(twice, refusedFeed(QStringLiteral("unreachable"), Refusal::Address));
    // Shows that old feed lines are removed only when there are new ones to put in their place.
    EXPECT_EQ(failed.texts, twice.texts);
    EXPECT_EQ(failed.indexes, twice.indexes);
}

TEST(RssFeed, TheVersionErrorLineStaysAndIsAddedOnlyOnce)
{
    Feed wrong;
    wrong.kind = FeedKind::WrongVersion;
    Feed good;
    good.kind = FeedKind::Rss20;
    good.lines = QStringList{" _ новость"};
    // The same failure is applied twice in a row, as a timer would do with a feed that stays
    // wrong, and must leave a single error line.
    TickerLines lines = applyFeed(applyFeed(block({"1Объявление"}), wrong), wrong);
    lines = applyFeed(lines, good);
    // The error line is not treated as a feed line: a later good feed goes after it and does not
    // remove it.
    EXPECT_EQ(lines.texts, (QStringList{"1Объявление", QString::fromUtf8(versionErrorLine), " _ новость"}));
    EXPECT_EQ(lines.texts.size(), lines.indexes.size());
    EXPECT_EQ(lines.texts.size(), lines.tariffs.size());
}
