#include "rss_feed.h"

#include "common/text_file.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <optional>

#include <vector>

namespace kadrel::rss {

namespace {

QString feedLine(const QString &text)
{
    return QStringLiteral(" _ ") + headline(text);
}

// Whether the document names its own encoding: a byte order mark, or an
// encoding in its XML declaration.
bool namesItsEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return true;
    if (!bytes.startsWith("<?xml"))
        return false;
    const qsizetype end = bytes.indexOf("?>");
    return end > 0 && bytes.left(end).contains("encoding");
}

// The text of an element being read, gathered from the text inside it.
struct Gathering {
    qsizetype endDepth; // the element's depth: it ends when the reader leaves it
    QString text;
    qsizetype line = -1; // its item's line, or -1 for the build date
};

// An item whose first child node has not come yet.
struct PendingItem {
    qsizetype contentDepth; // the item's depth: its children are met at this depth
    qsizetype line;
};

} // namespace

Feed refusedFeed(const QString &reason, Refusal refusal, int httpStatus)
{
    Feed feed;
    feed.kind = FeedKind::NotRss;
    feed.reason = reason;
    feed.refusal = refusal;
    feed.httpStatus = httpStatus;
    return feed;
}

QString refusalMessage(const Feed &feed)
{
    switch (feed.refusal) {
    case Refusal::Address:
        return QString::fromUtf8(invalidAddressMessage);
    case Refusal::Server:
        return QString::fromUtf8(serverErrorMessage).arg(feed.httpStatus);
    case Refusal::NotAFeed:
        return QString::fromUtf8(notAFeedMessage);
    case Refusal::Transfer:
        break;
    }
    return QString::fromUtf8(notReadMessage).arg(feed.reason);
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

Feed parseFeed(const QByteArray &bytes, const QString &headerCharset)
{
    if (bytes.size() > maxFeedBytes)
        return refusedFeed(QStringLiteral("the feed is larger than %1 bytes").arg(maxFeedBytes), Refusal::Transfer);
    QByteArray document = bytes;
    if (!headerCharset.isEmpty() && !namesItsEncoding(bytes)) {
        // The charset the server named holds when the document names none.
        QStringDecoder decoder(headerCharset.toLatin1().constData());
        if (decoder.isValid())
            document = QString(decoder(bytes)).toUtf8();
    }

    // One pass over the document, keeping only what the lines need: the first
    // rss element's version, the first lastBuildDate's text, and per item the
    // text of its first child node (items past maxFeedItems are not read).
    QXmlStreamReader reader(document);
    qsizetype depth = 0; // elements open
    bool rssFound = false;
    bool hasVersion = false;
    QString version;
    bool buildDateSeen = false;
    std::optional<QString> buildDate;
    std::vector<std::optional<QString>> itemLines; // per item read, in document order
    std::vector<PendingItem> pending;              // items whose first child is still to come
    std::vector<Gathering> gathering;
    // The element or text met now is the first child of the innermost open item.
    auto firstChildOf = [&]() -> std::optional<qsizetype> {
        if (pending.empty() || pending.back().contentDepth != depth)
            return std::nullopt;
        const qsizetype line = pending.back().line;
        pending.pop_back();
        return line;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return refusedFeed(QStringLiteral("the feed declares a DTD, which is not accepted"));
        case QXmlStreamReader::StartElement: {
            if (depth >= maxFeedDepth)
                return refusedFeed(QStringLiteral("the feed is nested deeper than %1 elements").arg(maxFeedDepth));
            const std::optional<qsizetype> itemLine = firstChildOf();
            ++depth;
            if (itemLine)
                gathering.push_back({depth, QString(), *itemLine});
            const QStringView name = reader.qualifiedName();
            if (name == QLatin1String("rss") && !rssFound) {
                rssFound = true;
                const QXmlStreamAttributes attributes = reader.attributes();
                hasVersion = attributes.hasAttribute(QStringLiteral("version"));
                version = attributes.value(QStringLiteral("version")).toString();
            } else if (name == QLatin1String("lastBuildDate") && !buildDateSeen) {
                buildDateSeen = true;
                gathering.push_back({depth, QString(), -1});
            } else if (name == QLatin1String("item") && itemLines.size() < size_t(maxFeedItems)) {
                itemLines.emplace_back();
                pending.push_back({depth, qsizetype(itemLines.size() - 1)});
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            while (!gathering.empty() && gathering.back().endDepth == depth) {
                Gathering done = std::move(gathering.back());
                gathering.pop_back();
                if (done.line < 0)
                    buildDate = std::move(done.text);
                else
                    itemLines[size_t(done.line)] = std::move(done.text);
            }
            if (!pending.empty() && pending.back().contentDepth == depth)
                pending.pop_back(); // an item without content adds no line
            --depth;
            break;
        case QXmlStreamReader::Characters: {
            const QStringView text = reader.text();
            for (Gathering &g : gathering)
                g.text += text;
            if (!reader.isWhitespace() || reader.isCDATA())
                if (const std::optional<qsizetype> itemLine = firstChildOf())
                    itemLines[size_t(*itemLine)] = text.toString();
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        return refusedFeed(
            QStringLiteral("not well-formed XML at line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    if (!rssFound)
        return refusedFeed(QStringLiteral("the document has no rss element"));

    Feed feed;
    feed.version = version;
    if (!hasVersion)
        feed.kind = FeedKind::NoVersion;
    else if (version != QLatin1String("2.0")) {
        feed.kind = FeedKind::WrongVersion;
        feed.reason = QStringLiteral("not RSS 2.0 (version \"%1\")").arg(version);
        return feed;
    } else
        feed.kind = FeedKind::Rss20;

    // A feed without a build date or an item without content adds no line for it.
    if (buildDate)
        feed.lines.append(feedLine(*buildDate));
    for (const std::optional<QString> &line : itemLines)
        if (line)
            feed.lines.append(feedLine(*line));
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
    if (feed.kind == FeedKind::NotRss)
        return lines;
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
