// The web window on Qt WebEngine under Xvfb, against a real HTTP server on
// 127.0.0.1: numbered and manual addresses, the crawl on the simulated
// clock, the refresh, the web stop and the close.

#include "settings/keys.h"
#include "common/clock.h"
#include "common/error.h"
#include "media_fixture.h"
#include "outputs/site_output.h"
#include "outputs/local_page_guard.h"
#include "outputs/renderer_restarts.h"
#include "outputs/site_window.h"
#include "outputs/web_page_host.h"
#include "page_server.h"
#include "panel_fixture.h"

#include <QDir>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/helper_priority.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <unistd.h>

using namespace kadrel;
using test::waitUntil;

namespace {

// Gives each test its own fields, server, engine host and window. The window is 320 by 200 at
// (100, 50) and a panel is 300 high, so one panel more than fills the window and the other lies
// below its edge until the crawl moves it.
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
        // The value goes in as text, so a test can also store what is not a number, as the
        // conversion test does.
        f.fields.setText(key, text);
    }
    // Waits until both browsers have asked the server for path count times in all.
    bool served(const QString &path, int count)
    {
        // The count runs from the start of the test, so a test that waits for a second load asks
        // for the old total plus the new requests. The browsers load on real time, hence a limit
        // in real seconds.
        return waitUntil([&] { return server.requests(path) >= count; }, 30000);
    }

    // The order matters: the window is built from the context and the host, and the output from
    // the fields and the window, so each must exist before the next and is destroyed after it.
    test::PanelFixture f;
    test::PageServer server;
    WebPageHost host{QString()};
    SiteWindow window{f.context, host};
    SiteOutput output{f.fields, window};
};

TEST_F(SiteWindowTest, TheEngineStartsWithTheFirstPageWithoutItsSandboxForRoot)
{
    // Building the fixture must not start the engine: neither the engine nor the first browser
    // exists until a page is asked for.
    EXPECT_FALSE(host.isStarted());
    EXPECT_EQ(window.wb(), nullptr);
    output.startManual();
    EXPECT_TRUE(host.isStarted());
    // Chromium does not run as root with its sandbox on, so the variable has to be set for root
    // and must stay unset for any other user.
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
    // The server counts a request before the browser has its answer, so the addresses of the two
    // views are waited for separately.
    EXPECT_TRUE(waitUntil([&] { return window.wb()->url() == today && window.wb2()->url() == today; }, 30000));
    EXPECT_TRUE(window.isVisible());
    // The engine's processes run below the string's priority.
    const auto engineLowered = [] {
        // Linux keeps 15 characters of a process name, so QtWebEngineProcess is looked up by its
        // cut form.
        const QList<pid_t> engine = descendantsNamed(QStringLiteral("QtWebEngineProc"));
        // all_of is true for an empty list; without the size check the test would pass before any
        // engine process exists.
        return engine.size() >= 2 // the zygote and a renderer at least
               && std::all_of(engine.begin(), engine.end(),
                              [](pid_t pid) { return processNiceness(pid) == helperNiceness(); });
    };
    EXPECT_TRUE(waitUntil(engineLowered, 10000));
    EXPECT_EQ(window.geometry(), QRect(100, 50, 320, 200));
    EXPECT_EQ(window.panel1()->geometry(), QRect(0, 0, 320, 300));
    // Panel 2 begins where panel 1 ends, which makes the two copies one strip 600 high.
    EXPECT_EQ(window.panel2()->geometry(), QRect(0, 300, 320, 300));
    // A slowdown of 1 means one tick every 50 ms; the other crawl test multiplies the 50 by the
    // slowdown.
    EXPECT_EQ(window.crawlTimer().intervalMs(), 50);

    f.clock.advance(50);
    EXPECT_EQ(window.panel1()->y(), -2);
    EXPECT_EQ(window.panel2()->y(), 298);
    // Panel2 reaches the top after 150 ticks: the loop starts again with the first copy.
    f.clock.advance(149 * 50);
    // 150 ticks of 2 px make 300, one panel's height. Panel 1 would stand at -300 and panel 2 at
    // 0; both go back to 0 and 300 within that same tick, and as the copies show the same page the
    // picture does not jump.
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
    // A slowdown of 0 would mean an interval of 0, so it has to switch the timer off; a step of 0
    // leaves the timer running with nothing to move.
    for (const Case c : {Case{0, 2, false}, Case{1, 0, true}, Case{3, 5, true}}) {
        f.fields.setNumber(key::WebCrawlSlowdown, c.slowdown);
        f.fields.setNumber(key::WebCrawlStepPx, c.stepPx);
        // Each pass starts the same window again with new numbers. The first two leave panel 1 at
        // 0, so the third is measured from 0 as well.
        output.startManual();
        EXPECT_EQ(window.crawlTimer().isActive(), c.running) << c.slowdown;
        f.clock.advance(1000);
        // Whole ticks count: a slowdown of 3 gives 150 ms, 1000 / 150 is 6 ticks, and 6 * 5 px
        // puts the panel at -30. The condition also keeps the slowdown of 0 out of the division.
        EXPECT_EQ(window.panel1()->y(), c.running ? -(1000 / (c.slowdown * 50)) * c.stepPx : 0) << c.slowdown;
    }
}

TEST_F(SiteWindowTest, WithoutTheCrawlTheDefaultGeometryLeavesPanel2OutsideTheWindow)
{
    // Drops the sizes that the fixture's constructor has set; this test is about the default ones.
    f.fields.resetToDefaults();
    set(key::WebManualAddress, QString());
    output.startManual();
    EXPECT_FALSE(window.crawlTimer().isActive());
    EXPECT_EQ(window.size(), QSize(800, 600));
    // At 600 or lower the second copy has no row inside the window, so a page that stands still is
    // seen once.
    EXPECT_GE(window.panel2()->y(), window.height());
}

TEST_F(SiteWindowTest, RefreshReloadsBothBrowsersAlsoAboveTheDesktop)
{
    set(key::WebManualAddress, server.address(QStringLiteral("/news")));
    f.fields.setOn(key::WebCrawlOn, true);
    f.fields.setNumber(key::WebRefreshPeriodMin, 7);
    f.fields.setOn(key::WebRefreshOn, true);
    // The timer follows its field at once, before any page has been started.
    EXPECT_TRUE(window.refreshTimer().isActive());
    EXPECT_EQ(window.refreshTimer().intervalMs(), 7 * 60'000);
    output.startManual();
    ASSERT_TRUE(served(QStringLiteral("/news"), 2));

    // This stop moves the window away but keeps its pages and the refresh going, so isShown stays
    // true while Qt's isVisible turns false.
    output.stop(Hold::Unload);
    EXPECT_TRUE(window.isShown());
    EXPECT_FALSE(window.isVisible()) << "above the desktop the window is unmapped";
    // The window's height of 200 and 40 px more, so its top is at -240 and its lower edge is still
    // above the screen.
    EXPECT_EQ(window.geometry().top(), -(200 + 40));
    f.clock.advance(7 * 60'000);
    // Two requests came from the start and two must come from the refresh. The seven minutes pass
    // on the simulated clock, the loading itself takes real time.
    EXPECT_TRUE(served(QStringLiteral("/news"), 4)) << "the refresh did not reload both browsers";

    f.fields.setOn(key::WebRefreshOn, false);
    EXPECT_FALSE(window.refreshTimer().isActive());
    // A start brings the window back from above the desktop.
    output.startManual();
    EXPECT_EQ(window.geometry().top(), 50);
    EXPECT_TRUE(window.isVisible());
    // Unlike the stop above, closing also ends isShown.
    window.closeSite();
    EXPECT_FALSE(window.isShown());
}

TEST_F(SiteWindowTest, APageThatDoesNotLoadIsReportedAndTheWindowStays)
{
    set(key::WebManualAddress, QStringLiteral("127.0.0.1:%1/").arg(test::closedPort()));
    bool failed = false;
    // The signal comes for either browser; a failure of the first one is enough here. The flag
    // keeps its value once set, so a later good load cannot hide the failure.
    QObject::connect(&window, &SiteWindow::pageLoaded, &window,
                     [&](QWebEngineView *view, bool ok) { failed = failed || (view == window.wb() && !ok); });
    output.startManual();
    EXPECT_TRUE(waitUntil([&] { return failed; }, 30000));
    EXPECT_TRUE(window.isVisible());
    // A page that fails to load must not put a message before the operator.
    EXPECT_TRUE(f.notifier.messages.empty());
}

TEST_F(SiteWindowTest, AGeometryFieldThatIsNotANumberStopsTheStartWithTheConversionError)
{
    set(key::WebWidthPx, QStringLiteral("8o0"));
    try {
        // The error has to reach the caller of the start, so it is caught here and not looked for
        // in the notifier.
        output.startwww(QStringLiteral("1"));
        ADD_FAILURE() << "no conversion error";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), QStringLiteral("'8o0' is not a valid integer value"));
    }
    // The sizes are converted before the window is shown, so a bad one leaves nothing half open on
    // the screen.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SiteWindowTest, AKilledRendererIsLoggedAndThePageLoadsAgainAFewTimesAMinute)
{
    set(key::WebManualAddress, server.address(QStringLiteral("/news")));
    output.startManual();
    ASSERT_TRUE(served(QStringLiteral("/news"), 1));
    test::LoggedWarnings logged("kadrel.web");
    // The process id is 0 while the page has no renderer, as just after a kill, so it is polled
    // until a new process is there.
    const auto renderer = [&] {
        qint64 pid = 0;
        waitUntil([&] { return (pid = window.wb()->page()->renderProcessPid()) > 0; }, 30000);
        return pid;
    };
    // The space after the name keeps out lines about a browser whose name merely begins with wb.
    const auto linesOfWb = [&] { return logged.lines().filter(QStringLiteral("renderer of wb ")); };
    // The minute's budget is counted on the program's clock, which stands still here.
    for (int kill = 1; kill <= RendererRestarts::maxPerMinute + 1; ++kill) {
        SCOPED_TRACE(kill);
        const bool reloads = kill <= RendererRestarts::maxPerMinute;
        // Taken before the kill, so that the request of the reload can be told from the earlier
        // ones.
        const int requests = server.requests(QStringLiteral("/news"));
        const qint64 pid = renderer();
        ASSERT_GT(pid, 0);
        ::kill(pid_t(pid), SIGKILL);
        // One line for each kill: the total must equal the number of the pass before the last line
        // is read.
        ASSERT_TRUE(waitUntil([&] { return linesOfWb().size() == kill; }, 30000))
            << logged.lines().join(u'\n').toStdString();
        EXPECT_EQ(linesOfWb().last().endsWith(QStringLiteral("the page is loaded again")), reloads)
            << linesOfWb().last().toStdString();
        // That nothing comes can be shown only by watching for a while, so the last pass waits
        // three real seconds for a request that must not arrive.
        if (reloads)
            EXPECT_TRUE(served(QStringLiteral("/news"), requests + 1)) << "the page did not come back";
        else
            EXPECT_FALSE(waitUntil([&] { return server.requests(QStringLiteral("/news")) > requests; }, 3000));
    }
    // A minute later a renderer's end brings the page back again.
    f.clock.advance(60'000);
    const int requests = server.requests(QStringLiteral("/news"));
    // The last kill left the page without a renderer, so it is loaded by hand to have one to kill.
    // That accounts for requests + 1; the reload after the kill makes requests + 2.
    window.wb()->reload();
    ASSERT_TRUE(served(QStringLiteral("/news"), requests + 1));
    ::kill(pid_t(renderer()), SIGKILL);
    EXPECT_TRUE(served(QStringLiteral("/news"), requests + 2)) << "the page did not come back after a minute";
}

TEST_F(SiteWindowTest, APageFromTheDiskReadsItsOwnFolderAndNoOtherFile)
{
    test::ProgramFolder disk;
    // Each script adds its own word to window.seen when it runs, so the word secret in the title
    // would mean that the page got past its folder.
    disk.write(QStringLiteral("secret/passwords.js"), "window.seen.push('secret');");
    disk.write(QStringLiteral("page/own.js"), "window.seen.push('own');");
    disk.write(QStringLiteral("page/part/more.js"), "window.seen.push('more');");
    ASSERT_TRUE(
        QFile::link(disk.file(QStringLiteral("secret/passwords.js")), disk.file(QStringLiteral("page/link.js"))));
    // Each file is asked for as a script, its own and the secret one also as
    // an XMLHttpRequest; the page's title says what ran and what was read.
    disk.write(QStringLiteral("page/index.html"), R"html(<!doctype html><html><head><script>
window.seen = [];
const load = (name) => new Promise((done) => {
  const script = document.createElement("script");
  script.src = name;
  script.onload = script.onerror = () => done();
  document.head.appendChild(script);
});
const request = (name, tag) => new Promise((done) => {
  const xhr = new XMLHttpRequest();
  xhr.open("GET", name);
  xhr.onload = () => { if (xhr.responseText.includes("seen")) window.seen.push(tag); done(); };
  xhr.onerror = () => done();
  xhr.send();
});
Promise.all(["own.js", "part/more.js", "../secret/passwords.js", "link.js"].map(load)
            .concat([request("own.js", "own-read"), request("../secret/passwords.js", "secret-read")]))
  .then(() => { document.title = "seen:" + window.seen.sort().join(","); });
</script></head><body></body></html>)html");
    set(key::WebManualAddress, QStringLiteral("file://") + disk.file(QStringLiteral("page/index.html")));
    test::LoggedWarnings logged("kadrel.web");
    output.startManual();
    // The title is set once every load and request has ended. A refused script ends in onerror,
    // which counts as done, so a refusal cannot hold the title back.
    ASSERT_TRUE(waitUntil([&] { return window.wb()->title().startsWith(QStringLiteral("seen:")); }, 30000))
        << window.wb()->title().toStdString();
    // The words are sorted, so the order in which the files arrive does not matter.
    EXPECT_EQ(window.wb()->title(), QStringLiteral("seen:more,own,own-read"));
    // The refusals are the secret file as a script, the same file as a request, and link.js, whose
    // name lies in the page's folder but whose target does not.
    EXPECT_EQ(logged.lines().filter(QStringLiteral("own folder")).size(), 3)
        << logged.lines().join(u'\n').toStdString();
}

TEST(LocalPageGuard, APageReadsOnlyBelowItsOwnFolderAfterLinksAreFollowed)
{
    test::ProgramFolder disk;
    // The files are empty but have to exist, because a missing file is refused even inside the
    // folder.
    disk.write(QStringLiteral("site/index.html"), "");
    disk.write(QStringLiteral("site/a/b.png"), "");
    disk.write(QStringLiteral("site-other/c.png"), "");
    disk.write(QStringLiteral("d.png"), "");
    const QUrl page = QUrl::fromLocalFile(disk.file(QStringLiteral("site/index.html")));
    // A path is judged by where it ends up: site/a/../a/b.png comes back into the folder and may
    // be read, site/../d.png leaves it. A page that came over http may read no file from the disk.
    const struct {
        QUrl page;
        QString file;
        bool may;
    } cases[] = {
        {page, QStringLiteral("site/a/b.png"), true},
        {page, QStringLiteral("site/a/../a/b.png"), true},
        {page, QStringLiteral("site/../d.png"), false},
        {page, QStringLiteral("site-other/c.png"), false}, // a neighbour whose name starts alike
        {page, QStringLiteral("site/missing.png"), false},
        {QUrl(QStringLiteral("http://127.0.0.1/index.html")), QStringLiteral("site/a/b.png"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalPageGuard::mayRead(c.page, QUrl::fromLocalFile(disk.file(c.file))), c.may)
            << c.file.toStdString();
}

TEST(SiteAddress, AnAddressWithoutSchemeIsReadAsTyped)
{
    // An address without a scheme gets http, and its space is encoded as %20. A scheme that is
    // typed stays, and blanks alone give the empty page.
    EXPECT_EQ(SiteWindow::addressUrl(QStringLiteral("www.example.com/a b")),
              QUrl(QStringLiteral("http://www.example.com/a%20b")));
    EXPECT_EQ(SiteWindow::addressUrl(QStringLiteral("https://x.org")), QUrl(QStringLiteral("https://x.org")));
    EXPECT_EQ(SiteWindow::addressUrl(QStringLiteral("  ")), QUrl(QStringLiteral("about:blank")));
}

} // namespace
