// How long the first web start blocks the UI thread: the web engine created
// with the first view, then the first page loaded into it, against a later
// start with the engine already running. A 1 ms heartbeat on the UI thread
// measures the blocks between the start and the page's end of loading.
// Run it on a real X server (xvfb-run -a). Prints figures; asserts nothing.
//
//   ASAN_OPTIONS=detect_leaks=0 xvfb-run -a web_start_bench [--starts N]

#include "outputs/web_page_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>

using namespace kadrel;

namespace {

struct Stall {
    qint64 createMs = 0;  // creating the view (with the engine on the first start)
    qint64 longestMs = 0; // the longest single block of the UI thread
    qint64 blockedMs = 0; // all blocks of more than blockMs, added up
    qint64 loadedMs = 0;  // from the start to the page's end of loading
    bool loaded = false;
};

constexpr qint64 blockMs = 5;

// A page with some text and a script, as a shown page would have.
const QUrl page(QStringLiteral("data:text/html,<!doctype html><html><body style='font:40px sans-serif'>"
                               "<h1>Kadrel</h1><p id=p></p><script>document.getElementById('p').textContent="
                               "new Array(200).fill('text').join(' ');</script></body></html>"));

Stall start(WebPageHost &host, QWidget &window)
{
    Stall stall;
    QElapsedTimer clock;
    clock.start();
    QWebEngineView *view = host.createView(&window, QStringLiteral("bench"));
    stall.createMs = clock.elapsed();
    stall.longestMs = stall.createMs;
    stall.blockedMs = stall.createMs;
    view->setGeometry(window.rect());
    view->show();

    qint64 last = clock.elapsed();
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - last;
        stall.longestMs = std::max(stall.longestMs, gap);
        if (gap > blockMs)
            stall.blockedMs += gap - 1;
        last = now;
    });
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        stall.loaded = ok;
        stall.loadedMs = clock.elapsed();
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    heartbeat.start();
    view->load(page);
    loop.exec();
    delete view;
    return stall;
}

void print(const char *name, const Stall &stall)
{
    std::printf("%-6s view %5lld ms  longest block %5lld ms  blocked %5lld ms  page loaded after %5lld ms%s\n", name,
                static_cast<long long>(stall.createMs), static_cast<long long>(stall.longestMs),
                static_cast<long long>(stall.blockedMs), static_cast<long long>(stall.loadedMs),
                stall.loaded ? "" : "  (NOT LOADED)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int starts = 3;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--starts")); at >= 0 && at + 1 < args.size())
        starts = std::clamp(args.at(at + 1).toInt(), 1, 20);

    QWidget window;
    window.resize(800, 600);
    window.show();
    WebPageHost host(QString{});
    std::printf("UI thread blocks of more than %lld ms while a web start runs\n", static_cast<long long>(blockMs));
    print("cold", start(host, window));
    for (int i = 1; i < starts; ++i)
        print("warm", start(host, window));
    return 0;
}
