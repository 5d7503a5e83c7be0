#pragma once

// An RSS document read from bytes, and what an update does to the ticker's
// lines. The reader takes no DTD (so no entity of the document is ever
// expanded) and no document larger than maxFeedBytes or nested deeper than
// maxFeedDepth.

#include "ticker_text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kadrel::rss {

inline constexpr qint64 maxFeedBytes = 5 * 1024 * 1024;
inline constexpr int maxFeedDepth = 256;

inline constexpr const char *invalidAddressMessage = "Неверный адрес RSS-канала";
inline constexpr const char *versionErrorLine = " Ошибка - эта версия программы поддерживает RSS версии ТОЛЬКО 2.0";
inline constexpr const char *loadNoticeMessage =
    "Строковая информация из RSS-канала новостей будет загружена в окно контента бегущей строки.";

enum class FeedKind {
    NotRss,       // not fetched, refused, not XML, or no rss element: `reason` says which
    NoVersion,    // rss without a version: read anyway
    WrongVersion, // a version other than "2.0": `version` holds it; nothing read
    Rss20,
};

struct Feed {
    FeedKind kind = FeedKind::NotRss;
    QString reason;
    QString version;
    QStringList lines; // " _ " lines: the build date, then one per item
};

Feed parseFeed(const QByteArray &bytes);
Feed refusedFeed(const QString &reason);

// A feed line's text: control characters become spaces, the ends are
// trimmed, and characters without a Windows-1251 form become '?'.
QString headline(const QString &text);

// Step 1 of an update: every line whose second character is "_" goes, with
// the index and tariff lines of the same number.
TickerLines withoutFeedLines(const TickerLines &lines);
// The whole update on the lines: the previous feed lines removed, then what
// the feed adds (each with index "0" and tariff "0").
TickerLines applyFeed(const TickerLines &lines, const Feed &feed);

} // namespace kadrel::rss
