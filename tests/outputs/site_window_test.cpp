// The web window on Qt WebEngine under Xvfb, against a real HTTP server on
// 127.0.0.1: numbered and manual addresses, the crawl on the simulated
// clock, the refresh, the web stop and the close.

#include "settings/keys.h"
#include "common/clock.h"
#include "common/error.h"
#include "media_fixture.h"
#include "outputs/site_output.h"
#include "outputs/site_window.h"
#include "outputs/web_page_host.h"
#include "page_server.h"
#include "panel_fixture.h"

#include <QWebEngineView>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kadrel;
using test::waitUntil;

namespace {

class SiteWindowTest : public testing::Test {
protected:
    SiteWindowTest()
    {
        set(key::WebTopPx, QStringLiteral("50"));
        set(key::WebLeftPx, QStringLiteral("100"));
        set(key::WebWidthPx, QStringLiteral("320"));
        set(key::WebHeightPx, QStringLiteral("200"));
        set(key::WebPanelHeightPx, QStringLiteral("300"));
    }
    template <KeyKind K>
    void set(TypedKey<K> key, const QString &text)
    {
        f.fields.setText(key, text);
    }
    // Waits until both browsers have asked the server for path count times in all.
    bool served(const QString &path, int count)
    {
        return waitUntil([&] { return server.requests(path) >= count; }, 30000);
    }

    test::PanelFixture f;
    test::PageServer server;
    WebPageHost host{QString()};
    SiteWindow window{f.context, host};
    SiteOutput output{f.fields, window};
};

TEST_F(SiteWindowTest, TheEngineStartsWithTheFirstPageWithoutItsSandboxForRoot)
{
    EXPECT_FALSE(host.isStarted());
    EXPECT_EQ(window.wb(), nullptr);
    output.startManual();
    EXPECT_TRUE(host.isStarted());
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), ::geteuid() == 0);
}

TEST_F(SiteWindowTest, APlanLineShowsItsTodayAddressAndTheCrawlMovesByStepPerTick)
{
    set(key::WebTodayAddresses[2], server.address(QStringLiteral("/today")));
    set(key::WebTomorrowAddresses[2], server.address(QStringLiteral("/tomorrow")));
    f.fields.setOn(key::WebCrawlOn, true);
    f.fields.setNumber(key::WebCrawlSlowdown, 1);
    f.fields.setNumber(key::WebCrawlStepPx, 2);
    output.start(OutputStart{QStringLiteral("line"), QStringLiteral("3")});

    ASSERT_TRUE(served(QStringLiteral("/today"), 2)) << "wb and WB2 both load the page";
    EXPECT_EQ(server.requests(QStringLiteral("/tomorrow")), 0);
    const QUrl today(QStringLiteral("http://") + server.address(QStringLiteral("/today")));
    EXPECT_TRUE(waitUntil([&] { return window.wb()->url() == today && window.wb2()->url() == today; }, 30000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(100, 50, 320, 200));
    EXPECT_EQ(window.panel1()->geometry(), QRect(0, 0, 320, 300));
    EXPECT_EQ(window.panel2()->geometry(), QRect(0, 300, 320, 300));
    EXPECT_EQ(window.crawlTimer().intervalMs(), 50);

    f.clock.advance(50);
    EXPECT_EQ(window.panel1()->y(), -2);
    EXPECT_EQ(window.panel2()->y(), 298);
    // Panel2 reaches the top after 150 ticks: the loop starts again with the first copy.
    f.clock.advance(149 * 50);
    EXPECT_EQ(window.panel1()->y(), 0);
    EXPECT_EQ(window.panel2()->y(), 300);
    f.clock.advance(50);
    EXPECT_EQ(window.panel1()->y(), -2);
}

TEST_F(SiteWindowTest, SlowDownZeroStopsTheCrawlAndStepZeroRunsItInPlace)
{
    set(key::WebManualAddress, QString());
    f.fields.setOn(key::WebCrawlOn, true);
    struct Case {
        int slowdown, stepPx;
        bool running;
    };
    for (const Case c : {Case{0, 2, false}, Case{1, 0, true}, Case{3, 5, true}}) {
        f.fields.setNumber(key::WebCrawlSlowdown, c.slowdown);
        f.fields.setNumber(key::WebCrawlStepPx, c.stepPx);
        output.startManual();
        EXPECT_EQ(window.crawlTimer().isActive(), c.running) << c.slowdown;
        f.clock.advance(1000);
        EXPECT_EQ(window.panel1()->y(), c.running ? -(1000 / (c.slowdown * 50)) * c.stepPx : 0) << c.slowdown;
    }
}

TEST_F(SiteWindowTest, WithoutTheCrawlTheDefaultGeometryLeavesPanel2OutsideTheWindow)
{
    f.fields.resetToDefaults();
    set(key::WebManualAddress, QString());
    output.startManual();
    EXPECT_FALSE(window.crawlTimer().isActive());
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_GE(window.panel2()->y(), window.height());
}

TEST_F(SiteWindowTest, RefreshReloadsBothBrowsersAlsoAboveTheDesktop)
{
    set(key::WebManualAddress, server.address(QStringLiteral("/news")));
    f.fields.setOn(key::WebCrawlOn, true);
    f.fields.setNumber(key::WebRefreshPeriodMin, 7);
    f.fields.setOn(key::WebRefreshOn, true);
    EXPECT_TRUE(window.refreshTimer().isActive());
    EXPECT_EQ(window.refreshTimer().intervalMs(), 7 * 60'000);
    output.startManual();
    ASSERT_TRUE(served(QStringLiteral("/news"), 2));

    output.stop(Hold::Unload);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry().top(), -(200 + 40));
    f.clock.advance(7 * 60'000);
    EXPECT_TRUE(served(QStringLiteral("/news"), 4)) << "the refresh did not reload both browsers";

    f.fields.setOn(key::WebRefreshOn, false);
    EXPECT_FALSE(window.refreshTimer().isActive());
    // A start brings the window back from above the desktop.
    output.startManual();
    EXPECT_EQ(window.geometry().top(), 50);
    window.closeSite();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SiteWindowTest, APageThatDoesNotLoadIsReportedAndTheWindowStays)
{
    set(key::WebManualAddress, QStringLiteral("127.0.0.1:%1/").arg(test::closedPort()));
    bool failed = false;
    QObject::connect(&window, &SiteWindow::pageLoaded, &window,
                     [&](QWebEngineView *view, bool ok) { failed = failed || (view == window.wb() && !ok); });
    output.startManual();
    EXPECT_TRUE(waitUntil([&] { return failed; }, 30000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(f.notifier.messages.empty());
}

TEST_F(SiteWindowTest, AGeometryFieldThatIsNotANumberStopsTheStartWithTheConversionError)
{
    set(key::WebWidthPx, QStringLiteral("8o0"));
    try {
        output.startwww(QStringLiteral("1"));
        ADD_FAILURE() << "no conversion error";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), QStringLiteral("'8o0' is not a valid integer value"));
    }
    EXPECT_FALSE(window.isVisible());
}

TEST(SiteAddress, AnAddressWithoutSchemeIsReadAsTyped)
{
    EXPECT_EQ(SiteWindow::addressUrl(QStringLiteral("www.example.com/a b")),
              QUrl(QStringLiteral("http://www.example.com/a%20b")));
    EXPECT_EQ(SiteWindow::addressUrl(QStringLiteral("https://x.org")), QUrl(QStringLiteral("https://x.org")));
    EXPECT_EQ(SiteWindow::addressUrl(QStringLiteral("  ")), QUrl(QStringLiteral("about:blank")));
}

} // namespace
