#pragma once

// The Qt WebEngine adapter of the web and Flash windows. The engine (its
// browser process and profile) is created with the first view asked for, so
// a program that never shows a page never starts it. Chromium refuses to run
// as root with its sandbox on; as root the sandbox is switched off before the
// engine starts, and the log says so once. A page from the disk reads only
// the files of its own folder (LocalPageGuard).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace kadrel {

class Clock;
class FlashScheme;
class HostedPage;
class LocalPageGuard;

class WebPageHost : public QObject {
    Q_OBJECT
public:
    // playerFolder: the Flash player's files shipped beside the program, with a trailing separator.
    explicit WebPageHost(QString playerFolder, QObject *parent = nullptr);
    ~WebPageHost() override;

    bool isStarted() const { return m_profile != nullptr; }
    // A browser on the program's profile, filling nothing yet; it belongs to parent.
    QWebEngineView *createView(QWidget *parent, const QString &objectName);
    HostedPage &page(QWebEngineView &view) const;
    // A renderer that ends under the view's page (killed, crashed) is logged
    // once and the page brought back by recover(), at most
    // RendererRestarts::maxPerMinute times a minute; beyond that it is logged
    // and left until the next start.
    static void recoverRenderer(QWebEngineView &view, const Clock &clock, std::function<void()> recover);
    // What the Flash window's page may read; starts the engine.
    FlashScheme &flashScheme();

private:
    void start();

    QString m_playerFolder;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<FlashScheme> m_flashScheme;
    std::unique_ptr<LocalPageGuard> m_localPageGuard;
};

} // namespace kadrel
