#include "web_page_host.h"

#include "flash_scheme.h"
#include "hosted_page.h"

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
    m_flashScheme = std::make_unique<FlashScheme>(m_playerFolder);
    m_profile->installUrlSchemeHandler(FlashScheme::name(), m_flashScheme.get());
}

QWebEngineView *WebPageHost::createView(QWidget *parent, const QString &objectName)
{
    start();
    auto *view = new QWebEngineView(parent);
    view->setObjectName(objectName);
    view->setPage(new HostedPage(m_profile, view));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return view;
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
