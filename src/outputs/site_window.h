#pragma once

// The web window TFormSite: a borderless window at the web rectangle
// (key::WebTopPx, key::WebLeftPx, key::WebWidthPx, key::WebHeightPx) holding
// two browser panels one above the other, each with its own browser. In the
// crawl mode both show the page and the window's contents move up by the
// crawl step at each tick of key::CrawlTimer, the second copy following the
// first, so a page rolls through the window endlessly. key::RefreshTimer reloads both
// browsers while the window is shown, even above the desktop (where it is unmapped).
// The browsers are created with the first start; a browser whose renderer
// ends under it loads its page again (WebPageHost::recoverRenderer).

#include "output_window.h"

#include <memory>

class QWebEngineView;

namespace kadrel {

class Timer;
class WebPageHost;
struct Context;

class SiteWindow : public OutputWindow {
    Q_OBJECT
public:
    SiteWindow(Context &context, WebPageHost &host, QWidget *parent = nullptr);
    ~SiteWindow() override;

    // The start with an address as typed (a missing scheme is added); the
    // geometry fields are read anew, and a field that is not a number stops
    // the start there with the conversion error.
    void showAddress(const QString &address);
    // The web stop: the window just above the visible desktop, still shown (out of sight, unmapped).
    void moveAboveDesktop();
    // "Закрыть сайт".
    void closeSite();

    QWidget *panel1() const { return m_panel1; }
    QWidget *panel2() const { return m_panel2; }
    // Null before the first start.
    QWebEngineView *wb() const { return m_wb; }
    QWebEngineView *wb2() const { return m_wb2; }
    Timer &crawlTimer() { return *m_crawl; }
    Timer &refreshTimer() { return *m_refresh; }

    // The address of a text as the browsers are told to go there; empty for an empty text.
    static QUrl addressUrl(const QString &address);

signals:
    // A browser finished loading; ok false when the page could not be loaded.
    void pageLoaded(QWebEngineView *view, bool ok);

private:
    void createBrowsers();
    void placePanel2();
    void crawlTick();
    void refreshTick();
    // The refresh period from key::WebRefreshPeriodMin and the refresh on or off from key::WebRefreshOn.
    void applyRefreshSettings();

    Context &m_context;
    WebPageHost &m_host;
    QWidget *m_panel1 = nullptr;
    QWidget *m_panel2 = nullptr;
    QWebEngineView *m_wb = nullptr;
    QWebEngineView *m_wb2 = nullptr;
    std::unique_ptr<Timer> m_crawl;
    std::unique_ptr<Timer> m_refresh;
};

} // namespace kadrel
