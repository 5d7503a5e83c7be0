#include "rss_reader.h"

#include "outputs/running_string.h"

#include "settings/net_keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"

#include <QLoggingCategory>

namespace kadrel {

Q_LOGGING_CATEGORY(rssLog, "kadrel.rss")

namespace {

constexpr qint64 msPerMinute = 60000;

} // namespace

RssReader::RssReader(Context &context, TickerText &ticker, QObject *parent)
    : QObject(parent), m_context(context), m_ticker(ticker),
      m_timer(context.clock.createTimer(QString::fromLatin1(key::RssTimer.name())))
{
    m_timer->setIntervalMs(m_context.fields.number(key::RssIntervalMin) * msPerMinute);
    m_timer->setCallback([this] {
        // After the first minute from program start the timer goes on with its period.
        const qint64 period = m_context.fields.number(key::RssIntervalMin) * msPerMinute;
        if (m_timer->intervalMs() != period)
            m_timer->setIntervalMs(period);
        update();
    });
    Fields &fields = m_context.fields;
    // Switching the automatic update (also when the settings file is applied) starts or stops the timer.
    fields.watch(key::RssAutoUpdate, this, [this] {
        if (m_context.fields.isOn(key::RssAutoUpdate))
            startTimer();
        else
            m_timer->stop();
    });
    // The interval follows its field at once, not only on the next switch.
    fields.watch(key::RssIntervalMin, this,
                 [this] { m_timer->setIntervalMs(m_context.fields.number(key::RssIntervalMin) * msPerMinute); });
}

RssReader::~RssReader() = default;

void RssReader::startTimer()
{
    m_timer->start(m_context.fields.number(key::RssIntervalMin) * msPerMinute);
}

void RssReader::startAtProgramStart()
{
    if (m_context.fields.isOn(key::RssAtProgramStart))
        m_timer->start(firstUpdateAfterStartMs);
}

void RssReader::updateNow()
{
    update();
    if (m_context.fields.isOn(key::RssAutoUpdate))
        startTimer();
}

void RssReader::noticeThenUpdate()
{
    m_context.notifier.message(QString::fromUtf8(rss::loadNoticeMessage));
    update();
}

namespace {

struct ReadFeed {
    rss::Feed feed;
    TickerLines lines; // the feed applied to the lines it was read for
};

bool sameLines(const TickerLines &a, const TickerLines &b)
{
    return a.texts == b.texts && a.indexes == b.indexes && a.tariffs == b.tariffs;
}

} // namespace

void RssReader::update()
{
    if (m_busy) {
        qCInfo(rssLog) << "update already running; this request is left to it";
        return;
    }
    m_busy = true;
    m_reader.resetCancel();
    m_fetcher.fetch(m_context.fields.text(key::RssAddress), m_context.programFolder, [this](FetchedFeed fetched) {
        if (!fetched.error.isEmpty()) {
            finish(fetched.refused());
            return;
        }
        const TickerLines base = m_ticker.lines(); // shared, not copied
        m_reader.run<ReadFeed>(
            [bytes = std::move(fetched.bytes), charset = fetched.charset, base](const std::atomic_bool &) {
                ReadFeed read{rss::parseFeed(bytes, charset), {}};
                read.lines = rss::applyFeed(base, read.feed);
                return read;
            },
            [this, base](WorkResult<ReadFeed> read) {
                if (read.ok())
                    finish(read.value->feed, base, read.value->lines);
                else
                    finish(rss::refusedFeed(read.error));
            });
    });
}

void RssReader::finish(const rss::Feed &feed, const TickerLines &base, const TickerLines &lines)
{
    m_busy = false;
    if (feed.kind != rss::FeedKind::NotRss) {
        // The lines changed while the feed was read: the feed goes onto the lines as they are now.
        const TickerLines now = m_ticker.lines();
        m_ticker.replaceLines(sameLines(now, base) ? lines : rss::applyFeed(now, feed));
    }
    switch (feed.kind) {
    case rss::FeedKind::NotRss:
        qCWarning(rssLog).noquote() << "feed not read:" << feed.reason;
        m_context.notifier.message(rss::refusalMessage(feed));
        break;
    case rss::FeedKind::NoVersion:
        m_context.notifier.message(QString::fromUtf8(rss::noVersionMessage));
        break;
    case rss::FeedKind::WrongVersion:
        qCWarning(rssLog).noquote() << "feed not read:" << feed.reason;
        break;
    case rss::FeedKind::Rss20:
        break;
    }
    emit updated();
}

} // namespace kadrel
