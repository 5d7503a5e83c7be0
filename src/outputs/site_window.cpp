/*
 * Shows a web address in two stacked browsers and, in the crawl mode, rolls them upwards as one
 * endless page. A start creates the browsers if needed, lays out window and panels from the
 * fields, sets the crawl timer and only then loads, so a field that cannot be read stops it before
 * a page changes. The refresh timer follows its settings from construction on, independently of
 * any start.
 */
#include "site_window.h"

#include "settings/keys.h"
#include "common/clock.h"
#include "common/context.h"
#include "settings/fields.h"
#include "web_page_host.h"

#include <QLoggingCategory>
#include <QWebEngineView>

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(webLog)

namespace {

constexpr int crawlTickPerSlowdownMs = 50;
constexpr qint64 minuteMs = 60'000;
// The web stop puts the window this far above the desktop's top edge.
constexpr int aboveDesktopMarginPx = 40;

} // namespace

SiteWindow::SiteWindow(Context &context, WebPageHost &host, QWidget *parent)
    : OutputWindow(context.fields, setupOf(u'w', context.stacking), parent), m_context(context), m_host(host),
      m_crawl(context.clock.createTimer(key::CrawlTimer)), m_refresh(context.clock.createTimer(key::RefreshTimer))
{
    setObjectName(QStringLiteral("TFormSite"));
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel2 = new QWidget(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));

    m_crawl->setCallback([this] { crawlTick(); });
    m_refresh->setCallback([this] { refreshTick(); });
    applyRefreshSettings();
    m_context.fields.watch(key::WebRefreshPeriodMin, this, [this] { applyRefreshSettings(); });
    m_context.fields.watch(key::WebRefreshOn, this, [this] { applyRefreshSettings(); });
}

// Defined here because the header only forward-declares Timer, and the unique_ptr members need the
// complete type to delete it.
SiteWindow::~SiteWindow() = default;

// Blank text becomes about:blank, so a start without an address clears the page shown before
// instead of leaving it.
QUrl SiteWindow::addressUrl(const QString &address)
{
    return address.trimmed().isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromUserInput(address.trimmed());
}

void SiteWindow::applyRefreshSettings()
{
    m_refresh->setIntervalMs(m_context.fields.number(key::WebRefreshPeriodMin) * minuteMs);
    if (m_context.fields.isOn(key::WebRefreshOn)) {
        // A timer already running is not started a second time; a changed period reaches it
        // through setIntervalMs.
        if (!m_refresh->isActive())
            m_refresh->start();
    } else {
        m_refresh->stop();
    }
}

void SiteWindow::createBrowsers()
{
    // Later starts reuse the two views, so each has its load handler connected once.
    if (m_wb)
        return;
    const auto browser = [this](QWidget *panel, const QString &name) {
        QWebEngineView *view = m_host.createView(panel, name);
        connect(view, &QWebEngineView::loadFinished, this, [this, view](bool ok) {
            if (!ok)
                qCWarning(webLog).noquote()
                    << "web page not loaded in" << view->objectName() << ":" << view->url().toString();
            emit pageLoaded(view, ok);
        });
        WebPageHost::recoverRenderer(*view, m_context.clock, [view] { view->reload(); });
        return view;
    };
    m_wb = browser(m_panel1, QStringLiteral("wb"));
    m_wb2 = browser(m_panel2, QStringLiteral("WB2"));
}

void SiteWindow::placePanel2()
{
    const Fields &fields = m_context.fields;
    const int heightPx = fields.integer(key::WebPanelHeightPx);
    // The second panel begins where the first ends and has the same size; the crawl's wrap depends
    // on both.
    m_panel2->setGeometry(0, heightPx, fields.integer(key::WebWidthPx), heightPx);
    m_wb2->setGeometry(0, 0, m_panel2->width(), m_panel2->height());
}

void SiteWindow::showAddress(const QString &address)
{
    const Fields &fields = m_context.fields;
    createBrowsers();
    placeFromSettings();
    m_panel1->setGeometry(0, 0, fields.integer(key::WebWidthPx), fields.integer(key::WebPanelHeightPx));
    m_wb->setGeometry(0, 0, m_panel1->width(), m_panel1->height());
    placePanel2();
    const QUrl url = addressUrl(address);
    if (fields.isOn(key::WebCrawlOn)) {
        // Slow-down 0 would be a timer without a pause: the crawl stands still instead.
        const int slowdown = fields.number(key::WebCrawlSlowdown);
        if (slowdown > 0)
            m_crawl->start(slowdown * crawlTickPerSlowdownMs);
        else
            m_crawl->stop();
        // The second browser is loaded for the crawl only; otherwise it stays below the first with
        // whatever it held.
        m_wb2->load(url);
    } else {
        m_crawl->stop();
        placePanel2();
    }
    m_wb->load(url);
    showAndRaise();
}

void SiteWindow::crawlTick()
{
    const int stepPx = m_context.fields.number(key::WebCrawlStepPx);
    m_panel1->move(0, m_panel1->y() - stepPx);
    m_panel2->move(0, m_panel2->y() - stepPx);
    // With a height of 600 and a step of 7, tick 86 brings the second panel to -2. Both then
    // return to 0 and 600: the first copy takes the place of the second, so the page seems to roll
    // on, less the 2 px of overshoot.
    if (m_panel2->y() <= 0) {
        m_panel1->move(0, 0);
        m_panel2->move(0, m_panel1->height());
    }
}

void SiteWindow::refreshTick()
{
    // The timer may tick before the first start, when there are no browsers yet.
    if (!isShown() || !m_wb)
        return;
    m_wb->reload();
    m_wb2->reload();
}

void SiteWindow::moveAboveDesktop()
{
    moveAboveScreen(aboveDesktopMarginPx);
}

void SiteWindow::closeSite()
{
    // Nothing moves out of sight: the crawl waits for the next start.
    m_crawl->stop();
    hide();
}

} // namespace kadrel
