#pragma once

// The RSS import into the running string: the update (fetch, read, then the
// removal of the previous feed lines and the additions in one step), its
// buttons and its timer key::RssTimer. The fetch, the reading and the making
// of the new lines run off the UI thread, so the ticker keeps moving; one
// update runs at a time. A feed that is not read leaves the headlines as they
// are and says what happened.

#include "feed_fetcher.h"
#include "rss_feed.h"
#include "outputs/running_string.h"

#include "common/clock.h"
#include "common/worker.h"

#include <QObject>

#include <memory>

namespace kadrel {

struct Context;
class TickerText;

class RssReader : public QObject {
    Q_OBJECT
public:
    RssReader(Context &context, TickerText &ticker, QObject *parent = nullptr);
    ~RssReader() override;

    // The update. A request while an update runs is dropped: that update
    // brings the feed.
    void update();
    // key::RssConnectButton: update now; then key::RssTimer runs when key::RssAutoUpdate is on.
    void updateNow();
    // key::RssLoadButton: the notice, then the update.
    void noticeThenUpdate();
    // Program start: when key::RssAtProgramStart is on, key::RssTimer runs:
    // its first update a minute after start, then every key::RssIntervalMin minutes.
    void startAtProgramStart();
    static constexpr qint64 firstUpdateAfterStartMs = 60000;

    Timer &timer() { return *m_timer; }
    bool busy() const { return m_busy; }

signals:
    void updated(); // an update was applied to the ticker's lines

private:
    void startTimer();
    // base: the ticker's lines the new ones were made from; lines: the feed applied to them.
    void finish(const rss::Feed &feed, const TickerLines &base = {}, const TickerLines &lines = {});

    Context &m_context;
    TickerText &m_ticker;
    std::unique_ptr<Timer> m_timer;
    FeedFetcher m_fetcher;
    Worker m_reader;
    bool m_busy = false;
};

} // namespace kadrel
