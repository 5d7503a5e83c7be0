// kadrelctl rss show: the lines an RSS import would add to the ticker, so a
// content pipeline can check a feed before it goes on air.

#include "command.h"

#include "net/feed_fetcher.h"
#include "net/rss_feed.h"

#include <QDir>
#include <QEventLoop>

using namespace kadrel;

namespace {

const char *const usage = "rss show URL|FILE";

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 2 || args.at(0) != QLatin1String("show")) {
        return kadrelctl::usageError(err, usage);
    }
    FeedFetcher fetcher;
    QEventLoop loop;
    FetchedFeed fetched;
    // The callback stores the result in the local variable and ends the loop below. It has to be
    // called from within that loop: a quit() before exec() has no effect, and the command would
    // wait forever.
    fetcher.fetch(args.at(1), QDir::currentPath(), [&](FetchedFeed result) {
        fetched = std::move(result);
        loop.quit();
    });
    loop.exec();
    // A failed fetch is turned into a Feed as well, so the one switch below deals with both
    // outcomes.
    const rss::Feed feed = fetched.error.isEmpty() ? rss::parseFeed(fetched.bytes, fetched.charset) : fetched.refused();
    switch (feed.kind) {
    case rss::FeedKind::NotRss:
    case rss::FeedKind::WrongVersion:
        err << "rss: " << args.at(1) << ": " << feed.reason << "\n";
        return 1;
    case rss::FeedKind::NoVersion:
        // Only a note on err: the lines still follow on out and the exit code stays 0.
        err << "rss: " << args.at(1) << ": the rss element has no version; the program reads it anyway\n";
        break;
    case rss::FeedKind::Rss20:
        break;
    }
    // Set before the first line is written, so the output is UTF-8 whatever the system's locale.
    out.setEncoding(QStringConverter::Utf8);
    for (const QString &line : feed.lines)
        out << kadrelctl::printable(line, kadrelctl::Backslash::Kept) << "\n";
    return 0;
}

const kadrelctl::CommandRegistrar registrar("rss", usage, run);

} // namespace
