#pragma once

// The one adapter over libmpv: a clip player drawn into a native window
// (mpv's `wid`), letterboxed on black, the cursor left alone. It offers the
// clip window's operations: Mode, Active, ClearGraph, RenderFile, Play,
// Pause. The "graph" is the mpv instance: active = it exists. Loading runs
// inside mpv; a file that turns out unplayable is reported afterwards by
// renderFailed, on the UI thread.
//
// Starting and ending an mpv instance takes tens of milliseconds (its threads,
// its sound output): both run on a thread of the player's own, so the UI
// thread only hands over the window and the commands. A prepared player
// keeps one instance made ready there, and makes the next after each release.

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <future>
#include <optional>

struct mpv_handle;

namespace kadrel {

enum class GraphMode { Normal = 0, Capture = 1, Dvd = 2 };

// "gmNormal", "gmCapture", "gmDVD"; nothing for any other text.
std::optional<GraphMode> graphModeFromText(const QString &text);

class MpvPlayer : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool loop = false;   // the file starts again at its end (icon animations)
        bool silent = false; // no sound at all
    };

    // windowId: the native window mpv draws into; it must outlive the active graph.
    explicit MpvPlayer(quintptr windowId, QObject *parent = nullptr);
    MpvPlayer(quintptr windowId, Options options, QObject *parent = nullptr);
    ~MpvPlayer() override; // waits until its instances have ended
    // Ends every instance, the prepared one too, and waits until they have: after this no picture goes
    // to the window, which may then go. Later calls may make instances again.
    void end();

    // Makes an instance ready in the background for the next setActive(true),
    // and another after every release.
    void prepare();

    GraphMode mode() const { return m_mode; }
    // A new mode rebuilds an active graph; the same mode changes nothing.
    void setMode(GraphMode mode);

    bool isActive() const { return m_mpv != nullptr; }
    // True builds an empty player; false releases it. Throws kadrel::Error when mpv cannot start.
    void setActive(bool active);

    // Stops and empties the player; it stays active.
    void clearGraph();
    // Loads a local file (gmDVD: a DVD folder or IFO file), paused until play().
    // Throws kadrel::Error for a path that names no readable file or folder.
    void renderFile(const QString &path);
    // Opens an mpv URL as it stands (a capture device, av://lavfi:…).
    void renderUrl(const QString &url);
    void play();
    void pause();

    bool isPaused() const;
    // Seconds into the loaded file; nothing while none is playing.
    std::optional<double> position() const;
    QString loadedPath() const { return m_loaded; }

signals:
    void renderFailed(const QString &path, const QString &reason);
    void firstFrame(); // the loaded file has shown its first picture

private:
    struct Spare {
        std::shared_future<mpv_handle *> handle;
        GraphMode mode;
    };

    void create();
    void destroy();
    std::shared_future<mpv_handle *> createInBackground();
    void discardSpare();
    void load(const QByteArray &target);
    void setFlag(const char *name, bool on);
    void drainEvents();

    quintptr m_windowId;
    Options m_options;
    mpv_handle *m_mpv = nullptr;
    GraphMode m_mode = GraphMode::Capture;
    QString m_loaded;
    bool m_keepPrepared = false;
    std::optional<Spare> m_spare;
    QThreadPool m_lifecycle; // one thread: instances start and end there in the order asked
};

} // namespace kadrel
