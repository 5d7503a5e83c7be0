#pragma once

// Fetches a feed's bytes from an http, https or file address without
// blocking the UI thread. A feed larger than rss::maxFeedBytes is refused as
// soon as that is known; a transfer that stalls for transferTimeoutMs or takes
// longer than totalTimeoutMs in all is abandoned.

#include "rss_feed.h"

#include "common/worker.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace kadrel {

struct FetchedFeed {
    QByteArray bytes;
    QString error;                                 // empty when the bytes arrived
    rss::Refusal refusal = rss::Refusal::Transfer; // with an error: what kind of failure
    int httpStatus = 0;                            // the HTTP status of an error answer
    QString charset;                               // the charset the server named, if any

    // The feed that was not read, for an error.
    rss::Feed refused() const { return rss::refusedFeed(error, refusal, httpStatus); }
};

class FeedFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr int transferTimeoutMs = 30000;
    static constexpr int totalTimeoutMs = 120000;

    explicit FeedFetcher(QObject *parent = nullptr);
    ~FeedFetcher() override;

    // The address as a URL: http, https and file URLs as written; a path
    // (relative ones from baseFolder) as a file URL. Other schemes: none.
    static std::optional<QUrl> feedUrl(const QString &address, const QString &baseFolder);

    // done runs once, later, on this object's thread.
    void fetch(const QString &address, const QString &baseFolder, std::function<void(FetchedFeed)> done);

private:
    void fetchFile(const QString &path, std::function<void(FetchedFeed)> done);
    void fetchHttp(const QUrl &url, std::function<void(FetchedFeed)> done);

    QNetworkAccessManager *m_network;
    Worker m_files;
};

} // namespace kadrel
