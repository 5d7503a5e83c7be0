#pragma once

// The clip window TFormAVI: the built-in player's borderless output at the
// clip rectangle (key::ClipLeftPx and its siblings), one clip at a time through the libmpv
// adapter. It exists for the life of the program and is hidden until the
// first start.

#include "mpv_player.h"
#include "output_window.h"

namespace kadrel {

struct Context;

class ClipWindow : public OutputWindow {
    Q_OBJECT
public:
    explicit ClipWindow(Context &context, QWidget *parent = nullptr);
    ~ClipWindow() override;

    MpvPlayer &player() { return *m_player; }

    // StartAvi, built-in player: a new clip from path (may be empty). A clip
    // that cannot be played leaves the window black at its rectangle, with one
    // logged line; nothing is shown to the operator.
    void startClip(const QString &path);
    // StartAvi with the hold mark set: the held clip goes on where it was paused.
    void resumeClip();
    // Hold clip: paused and hidden, ready to resume.
    void holdClip();
    // Unload clip: the player emptied, the window hidden.
    void unloadClip();

    // The trial-run group: "Загрузить видеоклип", "Пауза", "Поехали", "С начала".
    void trialLoad(const QString &path);
    void trialPause() { m_player->pause(); }
    void trialPlay() { m_player->play(); }
    void trialRestart();

    // Moves and sizes the window to the clip rectangle.
    void placeRectangle();

signals:
    void firstFrame();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyMode();
    void showPlaced();

    Context &m_context;
    QWidget *m_video = nullptr;
    MpvPlayer *m_player = nullptr;
    bool m_trialPending = false; // a trial load waits to know whether its file plays
};

} // namespace kadrel
