// An RSS update from a feed of many items (150,000 by default, under the
// 5 MB cap): the time to read it and make the ticker's new lines (off the UI
// thread in the program), the time the UI thread then spends applying them,
// the lines added and the peak memory of the process. Asserts nothing.
//
//   rss_feed_bench [--items 150000]

#include "net/rss_feed.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include <sys/resource.h>

using namespace kadrel;

namespace {

// The peak resident size of this process, in MB.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // KiB on Linux
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--items"));
    const int items = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 150000;

    QByteArray feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><lastBuildDate>today</lastBuildDate>";
    for (int i = 0; i < items; ++i)
        feed += "<item><t>" + QByteArray::number(i) + "</t></item>";
    feed += "</channel></rss>";
    TickerLines onAir;
    for (int i = 0; i < 200; ++i) {
        onAir.texts.append(QStringLiteral("1Line %1").arg(i));
        onAir.indexes.append(QStringLiteral("0"));
        onAir.tariffs.append(QStringLiteral("0"));
    }
    const double before = peakMb();

    QElapsedTimer timer;
    timer.start();
    const rss::Feed read = rss::parseFeed(feed);
    const TickerLines lines = rss::applyFeed(onAir, read);
    const qint64 readMs = timer.elapsed();
    timer.restart();
    // What the UI thread does: the lines on air still those the new ones were made from, then they are applied.
    const TickerLines now = onAir;
    const bool unchanged = now.texts == onAir.texts && now.indexes == onAir.indexes && now.tariffs == onAir.tariffs;
    const TickerLines applied = unchanged ? lines : rss::applyFeed(now, read);
    const qint64 applyUs = timer.nsecsElapsed() / 1000;

    std::printf("feed: %d items, %.1f MB\n", items, double(feed.size()) / (1024 * 1024));
    std::printf("lines added: %lld (the build date and the first %d items)\n",
                static_cast<long long>(applied.texts.size() - onAir.texts.size()), rss::maxFeedItems);
    std::printf("read and make lines (worker thread): %lld ms\n", static_cast<long long>(readMs));
    std::printf("apply on the UI thread: %lld us\n", static_cast<long long>(applyUs));
    std::printf("peak memory: %.1f MB before the feed was read, %.1f MB after\n", before, peakMb());
    return 0;
}
