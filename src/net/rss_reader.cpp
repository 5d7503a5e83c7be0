#include "rss_reader.h"

#include "ticker_text.h"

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
    m_timer->setCallback([this] { update(); });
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
        startTimer();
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
            finish(rss::refusedFeed(fetched.error));
            return;
        }
        m_reader.run<rss::Feed>(
            [bytes = std::move(fetched.bytes)](const std::atomic_bool &) { return rss::parseFeed(bytes); },
            [this](WorkResult<rss::Feed> read) { finish(read.ok() ? *read.value : rss::refusedFeed(read.error)); });
    });
}

void RssReader::finish(const rss::Feed &feed)
{
    m_busy = false;
    m_ticker.replaceLines(rss::applyFeed(m_ticker.lines(), feed));
    switch (feed.kind) {
    case rss::FeedKind::NotRss:
        qCWarning(rssLog).noquote() << "feed not read:" << feed.reason;
        m_context.notifier.message(QString::fromUtf8(rss::invalidAddressMessage));
        break;
    case rss::FeedKind::NoVersion:
        m_context.notifier.message(QString::fromUtf8(rss::invalidAddressMessage));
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
