#include "web_page_host.h"

#include "flash_scheme.h"
#include "hosted_page.h"
#include "local_page_guard.h"
#include "renderer_restarts.h"

#include "platform/helper_priority.h"

#include <QLoggingCategory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace kadrel {

Q_LOGGING_CATEGORY(webLog, "kadrel.web")

namespace {

void switchSandboxOffAsRoot()
{
    if (::geteuid() != 0)
        return;
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qCInfo(webLog) << "the program runs as root: the web engine runs without its sandbox";
}

} // namespace

WebPageHost::WebPageHost(QString playerFolder, QObject *parent)
    : QObject(parent), m_playerFolder(std::move(playerFolder))
{
}

WebPageHost::~WebPageHost()
{
    // The profile goes before the scheme handler it uses.
    delete m_profile;
}

void WebPageHost::start()
{
    if (m_profile)
        return;
    // Both must come before the first object of the engine.
    switchSandboxOffAsRoot();
    FlashScheme::registerScheme();
    qCInfo(webLog) << "starting the web engine";
    // Off the record: nothing of the pages shown is kept on disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // A page from the disk shows on the public screen; it has no business
    // with the user's other files: the guard lets it have its own folder.
    m_localPageGuard = std::make_unique<LocalPageGuard>();
    m_profile->setUrlRequestInterceptor(m_localPageGuard.get());
    m_flashScheme = std::make_unique<FlashScheme>(m_playerFolder);
    m_profile->installUrlSchemeHandler(FlashScheme::name(), m_flashScheme.get());
}

QWebEngineView *WebPageHost::createView(QWidget *parent, const QString &objectName)
{
    start();
    auto *view = new QWebEngineView(parent);
    view->setObjectName(objectName);
    view->setPage(new HostedPage(m_profile, view));
    // The engine's processes (its zygote, renderers, GPU process) run below the string's priority;
    // a renderer made for a page inherits it from the zygote, and one made otherwise is caught at the load.
    const auto lowerEngine = [] { makeDescendantsHelpers(QStringLiteral("QtWebEngineProc")); };
    connect(view->page(), &QWebEnginePage::loadStarted, view, lowerEngine);
    connect(view->page(), &QWebEnginePage::loadFinished, view, lowerEngine);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return view;
}

void WebPageHost::recoverRenderer(QWebEngineView &view, const Clock &clock, std::function<void()> recover)
{
    auto restarts = std::make_shared<RendererRestarts>(clock);
    QObject::connect(view.page(), &QWebEnginePage::renderProcessTerminated, &view,
                     [&view, restarts, recover = std::move(recover)](
                         QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         if (status == QWebEnginePage::NormalTerminationStatus)
                             return;
                         const bool again = restarts->allow();
                         qCWarning(webLog).noquote()
                             << QStringLiteral("the renderer of %1 ended (status %2, code %3): %4")
                                    .arg(view.objectName())
                                    .arg(int(status))
                                    .arg(exitCode)
                                    .arg(again ? QStringLiteral("the page is loaded again")
                                               : QStringLiteral("more than %1 times within a minute, the page is "
                                                                "left as it is until the next start")
                                                     .arg(RendererRestarts::maxPerMinute));
                         if (again)
                             recover();
                     });
}

HostedPage &WebPageHost::page(QWebEngineView &view) const
{
    return *static_cast<HostedPage *>(view.page());
}

FlashScheme &WebPageHost::flashScheme()
{
    start();
    return *m_flashScheme;
}

} // namespace kadrel

#if defined(__SANITIZE_ADDRESS__)
// Chromium inside the engine frees some objects through a base of another
// size; that is the engine's own, and must not end an AddressSanitizer build.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
