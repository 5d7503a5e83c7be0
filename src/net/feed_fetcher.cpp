/*
 * Turns a feed address into a URL and delivers the bytes behind it, or a reason for failure, to a
 * callback. Local files are read as a task given to the worker, while http and https go through
 * Qt's network manager and its signals. Both routes read at most one byte beyond the size cap,
 * which is enough to tell a feed that is too large from one that just fits. Failures share one
 * form: an error text, a refusal kind and, where a server answered with an error status, that
 * status. The bytes are passed on unparsed.
 */
#include "feed_fetcher.h"

#include "rss_feed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace kadrel {

namespace {

QString tooLarge()
{
    return QStringLiteral("the feed is larger than %1 bytes").arg(rss::maxFeedBytes);
}

// The bytes stay empty, and httpStatus stays 0 unless the caller has an HTTP answer to report.
FetchedFeed failed(const QString &error, rss::Refusal refusal, int httpStatus = 0)
{
    FetchedFeed feed;
    feed.error = error;
    feed.refusal = refusal;
    feed.httpStatus = httpStatus;
    return feed;
}

// What kind of failure a network error is: the address leads nowhere, or the transfer failed.
rss::Refusal refusalOf(QNetworkReply::NetworkError error)
{
    // An error status such as 404 does not get here, because fetchHttp handles every status from
    // 400 up first. Timeouts and refused redirects fall under the default.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return rss::Refusal::Address;
    default:
        return rss::Refusal::Transfer;
    }
}

// The charset parameter of a Content-Type header, if any.
QString charsetOf(const QString &contentType)
{
    // The first charset parameter wins. For text/xml; charset="utf-8" the second part is trimmed,
    // the 8 characters of charset= are cut off and the quotes removed, which leaves utf-8.
    for (const QString &part : contentType.split(u';')) {
        const QString parameter = part.trimmed();
        if (parameter.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString value = parameter.mid(8).trimmed();
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

} // namespace

FeedFetcher::FeedFetcher(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

FeedFetcher::~FeedFetcher() = default;

std::optional<QUrl> FeedFetcher::feedUrl(const QString &address, const QString &baseFolder)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // C:/feeds/a.xml parses with the scheme "c". It passes the one-letter test below and is
    // treated as a path.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        if (url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    if (url.isValid() && scheme == QLatin1String("file"))
        return url;
    if (!scheme.isEmpty() && scheme.size() > 1) // another scheme; a one-letter one is a drive, not a scheme
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(baseFolder).absoluteFilePath(text));
}

void FeedFetcher::fetch(const QString &address, const QString &baseFolder, std::function<void(FetchedFeed)> done)
{
    const std::optional<QUrl> url = feedUrl(address, baseFolder);
    if (!url) {
        const QString error = address.trimmed().isEmpty() ? QStringLiteral("no feed address")
                                                          : QStringLiteral("not an http, https or file address");
        // The refusal is known at once but still goes through the event loop, so done does not run
        // inside the caller's own call to fetch. With this as the context, the call is dropped if
        // the fetcher is destroyed first.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), error] { done(failed(error, rss::Refusal::Address)); },
            Qt::QueuedConnection);
        return;
    }
    if (url->isLocalFile())
        fetchFile(url->toLocalFile(), std::move(done));
    else
        fetchHttp(*url, std::move(done));
}

void FeedFetcher::fetchFile(const QString &path, std::function<void(FetchedFeed)> done)
{
    // The task captures only a copy of the path and touches no member of the fetcher, so it needs
    // no locking.
    m_files.run<FetchedFeed>(
        [path](const std::atomic_bool &) {
            QFile file(path);
            // isFile is tested before the open and keeps out folders, and on Unix also pipes and
            // devices, whose size tells nothing about how much a read would give.
            if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
                return failed(QStringLiteral("cannot read %1").arg(path), rss::Refusal::Address);
            if (file.size() > rss::maxFeedBytes)
                return failed(tooLarge(), rss::Refusal::Transfer);
            // Read one byte past the cap, so a file that grew meanwhile is refused too.
            FetchedFeed feed;
            feed.bytes = file.read(rss::maxFeedBytes + 1);
            if (feed.bytes.size() > rss::maxFeedBytes)
                return failed(tooLarge(), rss::Refusal::Transfer);
            return feed;
        },
        [done = std::move(done)](WorkResult<FetchedFeed> result) {
            // A refusal returned by the task is itself a value and passes through unchanged; only
            // a run that gave no value is turned into a Transfer refusal here.
            done(result.ok() ? std::move(*result.value) : failed(result.error, rss::Refusal::Transfer));
        });
}

void FeedFetcher::fetchHttp(const QUrl &url, std::function<void(FetchedFeed)> done)
{
    QNetworkRequest request(url);
    // This limit covers only silence: a server that keeps sending a few bytes does not trip it,
    // which is why the deadline timer below exists as well.
    request.setTransferTimeout(transferTimeoutMs);
    // Redirects may go from http to https but not back from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = m_network->get(request);

    struct State {
        QByteArray bytes;
        QString error;
        std::function<void(FetchedFeed)> done;
    };
    // The handlers below share this state, and only the finished handler calls done. The others
    // record an error and abort, which leads to finished. The error must be set before abort(),
    // since finished can be emitted before abort() returns.
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    // As a child of the reply, the timer goes away with it and needs no cleanup of its own.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->error = QStringLiteral("the feed did not arrive within %1 s").arg(totalTimeoutMs / 1000);
        reply->abort();
    });
    deadline->start(totalTimeoutMs);
    // A declared length over the cap ends the transfer before the body is collected. An absent or
    // understated length is caught by the count in readyRead.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > rss::maxFeedBytes) {
            state->error = tooLarge();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, state] {
        // Asks only for the room left up to one byte past the cap. If the cap were 100 with 90
        // bytes held, it would read at most 11, and a total of 101 proves the feed too large.
        state->bytes += reply->read(rss::maxFeedBytes + 1 - state->bytes.size());
        if (state->bytes.size() > rss::maxFeedBytes) {
            state->error = tooLarge();
            state->bytes.clear();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, state] {
        // Deletion is deferred because the reply is still emitting this signal; standing first, it
        // covers every return below.
        reply->deleteLater();
        // Tested first because after abort() the reply reports only a cancelled operation, which
        // would hide the real reason.
        if (!state->error.isEmpty()) { // too large, or past the whole time limit
            state->done(failed(state->error, rss::Refusal::Transfer));
            return;
        }
        // Without any HTTP answer the attribute is unset and status is 0, so such a failure passes
        // both status tests and is reported from reply->error().
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 404 || status == 410) { // the address names nothing there
            state->done(failed(QStringLiteral("HTTP %1 not found").arg(status), rss::Refusal::Address, status));
            return;
        }
        // Qt reports these statuses as network errors too, so they must be handled before
        // reply->error(), or the status would be lost.
        if (status >= 400) {
            state->done(failed(QStringLiteral("HTTP %1 %2")
                                   .arg(status)
                                   .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()),
                               rss::Refusal::Server, status));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            state->done(failed(reply->errorString(), refusalOf(reply->error())));
            return;
        }
        // Takes whatever arrived after the last readyRead, under the same cap.
        state->bytes += reply->read(rss::maxFeedBytes + 1 - state->bytes.size());
        if (state->bytes.size() > rss::maxFeedBytes) {
            state->done(failed(tooLarge(), rss::Refusal::Transfer));
            return;
        }
        FetchedFeed feed;
        feed.bytes = std::move(state->bytes);
        feed.charset = charsetOf(reply->header(QNetworkRequest::ContentTypeHeader).toString());
        state->done(std::move(feed));
    });
}

} // namespace kadrel
