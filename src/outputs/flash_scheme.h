#pragma once

// The local address space of the Flash window's page ("kadrel-flash://player/"):
// the page that hosts the player, the player's own files from the folder
// shipped beside the program, and the one movie the window was told to load.
// Nothing else on the disk or the network is reachable through it.

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace kadrel {

class FlashScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // A movie larger than this is refused before it is read.
    static constexpr qint64 maxMovieBytes = 256LL * 1024 * 1024;

    explicit FlashScheme(QString playerFolder, QObject *parent = nullptr);

    static QByteArray name() { return QByteArrayLiteral("kadrel-flash"); }
    // Must run before the engine starts.
    static void registerScheme();
    // The player's page; its number tells one load of the page from the one before.
    static QUrl pageUrl(int pageNumber);

    // The address under which the page reads the movie at path; each call gives a new one.
    QUrl serveMovie(const QString &path);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_playerFolder;
    QString m_moviePath;
    int m_movieNumber = 0;
};

} // namespace kadrel
