#pragma once

// The outputs on Qt WebEngine: the web window with its page "WWW" and the
// Flash window with its page "Flash анимации", registered in the output
// registry for "w" and "f". Only the program itself links this; the engine
// starts with the first page shown.

#include "settings/typed_key.h"

#include <QObject>

#include <functional>
#include <memory>

class QWebEngineView;
class QWidget;

namespace kadrel {

class FlashOutput;
class FlashWindow;
class MainWindow;
class OutputTable;
class SiteOutput;
class SiteWindow;
class WebPageHost;
struct Context;

class WebOutputs : public QObject {
    Q_OBJECT
public:
    // playerFolder: the Flash player's files, with a trailing separator.
    WebOutputs(Context &context, MainWindow &mainWindow, OutputTable &outputs, const QString &playerFolder);
    ~WebOutputs() override;

    // The player's folder beside the program's executable.
    static QString shippedPlayerFolder();

    WebPageHost &host() { return *m_host; }
    SiteWindow &siteWindow() { return *m_siteWindow; }
    SiteOutput &site() { return *m_site; }
    FlashWindow &flashWindow() { return *m_flashWindow; }
    FlashOutput &flash() { return *m_flash; }

private:
    void bindWebPage();
    void bindFlashPage();
    void preview();
    void bind(ComponentKey button, std::function<void()> operation);

    Context &m_context;
    MainWindow &m_mainWindow;
    OutputTable &m_outputs;
    // The engine goes last: every browser of the windows goes before it.
    std::unique_ptr<WebPageHost> m_host;
    std::unique_ptr<SiteWindow> m_siteWindow;
    std::unique_ptr<SiteOutput> m_site;
    std::unique_ptr<FlashWindow> m_flashWindow;
    std::unique_ptr<FlashOutput> m_flash;
    QWebEngineView *m_preview = nullptr; // key::WebPreview, in the main window
};

} // namespace kadrel
