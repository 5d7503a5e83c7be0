#include "rss_feed.h"

#include "common/text_file.h"

#include <QXmlStreamReader>

#include <vector>

namespace kadrel::rss {

namespace {

// The part of a document the update reads: elements and their text, in
// document order (a node's index is its place in that order).
struct Node {
    QString name;       // element name; empty for text
    QString text;       // text nodes only
    bool blank = false; // a text node of white space alone
    std::vector<int> children;
    bool hasVersion = false;
    QString version;
};

QString textOf(const std::vector<Node> &nodes, int i)
{
    const Node &node = nodes[size_t(i)];
    if (node.name.isEmpty())
        return node.text;
    QString text;
    for (int child : node.children)
        text += textOf(nodes, child);
    return text;
}

int firstNamed(const std::vector<Node> &nodes, QLatin1StringView name)
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name)
            return int(i);
    return -1;
}

QString feedLine(const QString &text)
{
    return QStringLiteral(" _ ") + headline(text);
}

} // namespace

Feed refusedFeed(const QString &reason)
{
    Feed feed;
    feed.kind = FeedKind::NotRss;
    feed.reason = reason;
    return feed;
}

QString headline(const QString &text)
{
    QString line = text;
    for (QChar &c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0)
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return textfile::fromCp1251(textfile::toCp1251(line.trimmed()));
}

Feed parseFeed(const QByteArray &bytes)
{
    if (bytes.size() > maxFeedBytes)
        return refusedFeed(QStringLiteral("the feed is larger than %1 bytes").arg(maxFeedBytes));
    QXmlStreamReader reader(bytes);
    std::vector<Node> nodes;
    std::vector<int> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return refusedFeed(QStringLiteral("the feed declares a DTD, which is not accepted"));
        case QXmlStreamReader::StartElement: {
            if (open.size() >= size_t(maxFeedDepth))
                return refusedFeed(QStringLiteral("the feed is nested deeper than %1 elements").arg(maxFeedDepth));
            Node node;
            node.name = reader.qualifiedName().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            node.hasVersion = attributes.hasAttribute(QStringLiteral("version"));
            node.version = attributes.value(QStringLiteral("version")).toString();
            nodes.push_back(std::move(node));
            const int index = int(nodes.size() - 1);
            if (!open.empty())
                nodes[size_t(open.back())].children.push_back(index);
            open.push_back(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                Node text;
                text.text = reader.text().toString();
                text.blank = reader.isWhitespace() && !reader.isCDATA();
                nodes.push_back(std::move(text));
                nodes[size_t(open.back())].children.push_back(int(nodes.size() - 1));
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return refusedFeed(
            QStringLiteral("not well-formed XML at line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    const int rssNode = firstNamed(nodes, QLatin1StringView("rss"));
    if (rssNode < 0)
        return refusedFeed(QStringLiteral("the document has no rss element"));

    Feed feed;
    const Node &rssElement = nodes[size_t(rssNode)];
    feed.version = rssElement.version;
    if (!rssElement.hasVersion)
        feed.kind = FeedKind::NoVersion;
    else if (rssElement.version != QLatin1String("2.0")) {
        feed.kind = FeedKind::WrongVersion;
        feed.reason = QStringLiteral("not RSS 2.0 (version \"%1\")").arg(rssElement.version);
        return feed;
    } else
        feed.kind = FeedKind::Rss20;

    // A feed without a build date or an item without content adds no line for it.
    if (const int buildDate = firstNamed(nodes, QLatin1StringView("lastBuildDate")); buildDate >= 0)
        feed.lines.append(feedLine(textOf(nodes, buildDate)));
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name != QLatin1String("item"))
            continue;
        for (int child : nodes[i].children) {
            if (nodes[size_t(child)].blank)
                continue;
            feed.lines.append(feedLine(textOf(nodes, child)));
            break;
        }
    }
    return feed;
}

TickerLines withoutFeedLines(const TickerLines &lines)
{
    TickerLines kept;
    for (qsizetype i = 0; i < lines.texts.size(); ++i) {
        const QString &text = lines.texts.at(i);
        if (text.size() >= 2 && text.at(1) == u'_')
            continue;
        kept.texts.append(text);
        if (i < lines.indexes.size())
            kept.indexes.append(lines.indexes.at(i));
        if (i < lines.tariffs.size())
            kept.tariffs.append(lines.tariffs.at(i));
    }
    // Index and tariff lines beyond the text lines belong to no text line: they stay.
    kept.indexes += lines.indexes.mid(lines.texts.size());
    kept.tariffs += lines.tariffs.mid(lines.texts.size());
    return kept;
}

TickerLines applyFeed(const TickerLines &lines, const Feed &feed)
{
    TickerLines result = withoutFeedLines(lines);
    auto add = [&result](const QString &text) {
        result.texts.append(text);
        result.indexes.append(QStringLiteral("0"));
        result.tariffs.append(QStringLiteral("0"));
    };
    switch (feed.kind) {
    case FeedKind::NotRss:
        break;
    case FeedKind::WrongVersion:
        // The error line has no "_" second character, so no update removes it: it is added once.
        if (!result.texts.contains(QString::fromUtf8(versionErrorLine)))
            add(QString::fromUtf8(versionErrorLine));
        break;
    case FeedKind::NoVersion:
    case FeedKind::Rss20:
        for (const QString &line : feed.lines)
            add(line);
        break;
    }
    return result;
}

} // namespace kadrel::rss
