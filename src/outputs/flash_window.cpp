/*
 * Drives a web page that plays Flash movies: commands go in as JavaScript calls, and answers come
 * back as console lines with a fixed prefix. Setting a movie loads a newly numbered page and
 * leaves the load call waiting; the ready report with that number releases the waiting calls in
 * order. Playing and pausing take the same route, so they may directly follow the setting of a
 * movie. The movie path and the paused mark are kept here so that the page can be rebuilt after
 * its renderer ends.
 */
#include "flash_window.h"

#include "settings/keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "flash_scheme.h"
#include "hosted_page.h"
#include "web_page_host.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QWebEngineView>

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(webLog)

namespace {

const QString reportPrefix = QStringLiteral("kadrel-flash ");

QString jsString(const QString &text)
{
    // Lets the JSON writer do the quoting. The text a"b is written as {"v":"a\"b"}; dropping the
    // first five characters, {"v":, and the closing brace leaves "a\"b" with its quotes, ready to
    // stand as a script argument.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), text}}).toJson(QJsonDocument::Compact))
        .mid(5)
        .chopped(1);
}

} // namespace

FlashWindow::FlashWindow(Context &context, WebPageHost &host, QString playerFolder, QWidget *parent)
    : OutputWindow(context.fields, setupOf(u'f', context.stacking), parent), m_context(context), m_host(host),
      m_playerFolder(std::move(playerFolder))
{
    setObjectName(QStringLiteral("TFormFlash"));
    setBackground(Qt::black);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    resize(862, 613);
}

FlashWindow::~FlashWindow() = default;

bool FlashWindow::hasPlayer() const
{
    // The folder text must end with a separator, as the file name is appended directly.
    return QFileInfo(m_playerFolder + QStringLiteral("ruffle.js")).isFile();
}

void FlashWindow::createControl()
{
    // Called before each script and each page load, so a second call must keep the existing view
    // and its connections.
    if (m_control)
        return;
    m_control = m_host.createView(this, QStringLiteral("Flash1"));
    m_control->setGeometry(rect());
    m_control->page()->setBackgroundColor(Qt::black);
    connect(&m_host.page(*m_control), &HostedPage::consoleMessage, this,
            [this](QWebEnginePage::JavaScriptConsoleMessageLevel, const QString &text) {
                if (!text.startsWith(reportPrefix)) {
                    qCDebug(webLog).noquote() << "flash player:" << text;
                    return;
                }
                const QJsonObject report = QJsonDocument::fromJson(text.mid(reportPrefix.size()).toUtf8()).object();
                playerSaid(report.value(QStringLiteral("kind")).toString(),
                           report.value(QStringLiteral("text")).toString());
            });
    connect(m_control, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok) {
            qCWarning(webLog) << "the Flash window's page did not load";
            // With no movie set there is nothing whose failure could be reported.
            if (!m_movie.isEmpty())
                emit movieFailed(m_movie, QStringLiteral("the player's page did not load"));
        }
    });
    // A fresh page with the movie again, paused when it was.
    WebPageHost::recoverRenderer(*m_control, m_context.clock, [this] {
        // Read first, because setMovie clears the mark.
        const bool paused = m_paused;
        setMovie(m_movie);
        if (paused)
            stop();
    });
    m_control->show();
}

void FlashWindow::playerSaid(const QString &kind, const QString &text)
{
    if (kind == QLatin1String("ready")) {
        // A page being replaced may still say it is ready; only the newest counts.
        if (text != QString::number(m_pageNumber))
            return;
        m_pageReady = true;
        // The list is emptied before the scripts run, so none of them can run twice.
        for (const QString &script : std::exchange(m_waiting, {}))
            m_control->page()->runJavaScript(script);
    } else if (kind == QLatin1String("loaded")) {
        qCInfo(webLog).noquote() << "flash movie playing:" << m_movie;
        emit movieLoaded(m_movie);
    } else if (kind == QLatin1String("failed")) {
        qCWarning(webLog).noquote() << "flash movie not played:" << m_movie << "-" << text;
        emit movieFailed(m_movie, text);
    } else if (kind == QLatin1String("trace")) {
        qCInfo(webLog).noquote() << "flash trace:" << text;
        emit traced(text);
    }
}

void FlashWindow::run(const QString &script)
{
    createControl();
    if (m_pageReady)
        m_control->page()->runJavaScript(script);
    else
        m_waiting.append(script);
}

void FlashWindow::setMovie(const QString &path)
{
    m_movie = path;
    // A new movie starts unpaused, even after a stop.
    m_paused = false;
    if (path.isEmpty()) {
        // Emptying keeps the page and only removes the player from it; without a page there is
        // nothing to empty.
        if (m_control)
            run(QStringLiteral("kadrel.clear();"));
        return;
    }
    const QUrl url = m_host.flashScheme().serveMovie(path);
    const bool network = m_context.fields.isOn(key::FlashNetworkAllowed);
    // Each movie gets a fresh page: nothing a movie left in the player carries over to the next.
    createControl();
    // From here scripts queue up instead of reaching the old page, and those still waiting for it
    // are dropped. A play() that follows is appended, so the new page runs kadrel.load first and
    // kadrel.play second.
    m_pageReady = false;
    m_waiting = {QStringLiteral("kadrel.load(%1, %2);")
                     .arg(jsString(url.toString()), network ? QStringLiteral("true") : QStringLiteral("false"))};
    m_control->load(FlashScheme::pageUrl(++m_pageNumber));
}

void FlashWindow::play()
{
    m_paused = false;
    if (m_control)
        run(QStringLiteral("kadrel.play();"));
}

void FlashWindow::stop()
{
    // Kept even without a page.
    m_paused = true;
    if (m_control)
        run(QStringLiteral("kadrel.pause();"));
}

void FlashWindow::moveflashwindow(int leftPx, int widthPx, int topPx, int heightPx)
{
    // setGeometry takes left, top, width, height, unlike this method's own order.
    setGeometry(leftPx, topPx, widthPx, heightPx);
    update();
}

void FlashWindow::resizeEvent(QResizeEvent *event)
{
    OutputWindow::resizeEvent(event);
    // No layout manages the view, so it is resized by hand.
    if (m_control)
        m_control->setGeometry(rect());
}

} // namespace kadrel
