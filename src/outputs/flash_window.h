#pragma once

// The Flash window TFormFlash: a borderless window whose only content is the
// movie control `Flash1`, a page hosting the Ruffle player shipped beside the
// program. The control's operations are those of the Flash control it stands
// for: `Movie` loads a movie by path, `Play` plays, `Stop` pauses. The page
// is created with the first movie, and the player's answers (loaded, failed,
// trace) come back as signals. A renderer that ends under the page brings the
// movie back on a fresh page (WebPageHost::recoverRenderer).

#include "output_window.h"

#include <QStringList>

class QWebEngineView;

namespace kadrel {

class WebPageHost;
struct Context;

class FlashWindow : public OutputWindow {
    Q_OBJECT
public:
    FlashWindow(Context &context, WebPageHost &host, QString playerFolder, QWidget *parent = nullptr);
    ~FlashWindow() override;

    // Whether the player's files are beside the program.
    bool hasPlayer() const;

    // `Movie`: the movie at path replaces the current one; an empty path empties the control.
    void setMovie(const QString &path);
    const QString &movie() const { return m_movie; }
    void play();
    void stop();
    // Moves and resizes the window, repainting.
    void moveflashwindow(int leftPx, int widthPx, int topPx, int heightPx);

    // Null before the first movie.
    QWebEngineView *control() const { return m_control; }

signals:
    void movieLoaded(const QString &path);
    void movieFailed(const QString &path, const QString &reason);
    void traced(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControl();
    void run(const QString &script);
    void playerSaid(const QString &kind, const QString &text);

    Context &m_context;
    WebPageHost &m_host;
    QString m_playerFolder;
    QWebEngineView *m_control = nullptr;
    bool m_pageReady = false;
    int m_pageNumber = 0;
    QStringList m_waiting; // scripts for the page once it is ready
    QString m_movie;
    bool m_paused = false; // by stop(), until play() or the next movie
};

} // namespace kadrel
