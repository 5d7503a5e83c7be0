#pragma once

// An RSS document read from bytes, and what an update does to the ticker's
// lines. The reader takes no DTD (so no entity of the document is ever
// expanded) and no document larger than maxFeedBytes or nested deeper than
// maxFeedDepth; it reads the first maxFeedItems items and passes over the rest.

#include "outputs/running_string.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kadrel::rss {

inline constexpr qint64 maxFeedBytes = 5 * 1024 * 1024;
inline constexpr int maxFeedDepth = 256;
inline constexpr int maxFeedItems = 1000;

// What the operator reads when a feed is not read: the address leads nowhere
// (or is no address), the server answered with an error, what came is no
// feed, or the transfer itself failed (time-out, too large).
inline constexpr const char *invalidAddressMessage = "Неверный адрес RSS-канала";
inline constexpr const char *serverErrorMessage = "Сервер RSS-канала ответил ошибкой %1";
inline constexpr const char *notAFeedMessage = "По адресу RSS-канала нет RSS-ленты";
inline constexpr const char *notReadMessage = "RSS-канал не прочитан: %1";
inline constexpr const char *noVersionMessage = "RSS-канал не указывает версию RSS; лента прочитана";
inline constexpr const char *versionErrorLine = " Ошибка - эта версия программы поддерживает RSS версии ТОЛЬКО 2.0";
inline constexpr const char *loadNoticeMessage =
    "Строковая информация из RSS-канала новостей будет загружена в окно контента бегущей строки.";

// Why a feed was not read.
enum class Refusal {
    Address,  // no address, not an http, https or file address, no such host or file, connection refused
    Server,   // the server answered with an HTTP error status
    NotAFeed, // not XML, no rss element, a DTD, nested too deep
    Transfer, // a time-out, a feed too large, a broken transfer
};

enum class FeedKind {
    NotRss,       // not fetched, refused, not XML, or no rss element: `reason` says which
    NoVersion,    // rss without a version: read anyway
    WrongVersion, // a version other than "2.0": `version` holds it; nothing read
    Rss20,
};

struct Feed {
    FeedKind kind = FeedKind::NotRss;
    QString reason;
    Refusal refusal = Refusal::NotAFeed; // NotRss only
    int httpStatus = 0;                  // Refusal::Server only
    QString version;
    QStringList lines; // " _ " lines: the build date, then one per item
};

// headerCharset: the charset the server named for the document; it holds
// when the document names no encoding of its own (XML declaration or BOM).
Feed parseFeed(const QByteArray &bytes, const QString &headerCharset = {});
Feed refusedFeed(const QString &reason, Refusal refusal = Refusal::NotAFeed, int httpStatus = 0);
// The operator's message for a feed that was not read.
QString refusalMessage(const Feed &feed);

// A feed line's text: control characters become spaces, the ends are
// trimmed, and characters without a Windows-1251 form become '?'.
QString headline(const QString &text);

// Step 1 of an update: every line whose second character is "_" goes, with
// the index and tariff lines of the same number.
TickerLines withoutFeedLines(const TickerLines &lines);
// The whole update on the lines: the previous feed lines removed, then what
// the feed adds (each with index "0" and tariff "0"). A feed that was not
// read changes nothing: the headlines stay until a new feed has been read whole.
TickerLines applyFeed(const TickerLines &lines, const Feed &feed);

} // namespace kadrel::rss
