#pragma once

// The ticker window TForm4 ("Tiv string"): the running string's borderless
// window with its layout PlaceTicker, the on-top control key::OnTopTimer and
// the colour key. It is the engine's view: it places, moves and shows the
// ticker, icon and clock windows on the engine's behalf.
//
// Frames: an opaque window on X11 at one device pixel per pixel gets its
// frames from a frame thread of its own (FrameThread: an X connection of its
// own, shared-memory buffers, the display's refresh grid), which draws the
// motion timeline the engine publishes; the window's frame timer
// (TickerFrame) then only lets the engine run its iterations on the UI thread
// every pullPeriodUs (and as a planned line change comes) and hands the
// thread the window's size and colour.
// Everything else — a keyed window (colour key under a compositor), a window
// not on X11, a window the thread could not serve — paints through Qt: the
// frame timer runs at the display's refresh (FramePacer), lets the engine run
// the iterations due and repaints, blitting the prepared line at the engine's
// position for that moment. Exposes are painted through Qt in both cases,
// with what the frame thread last sent. The engine prepares the line keyed
// (background colour made transparent) with the key this window tells it.
// With the key on and no compositor, the window stays opaque and the frame
// thread cuts it to the letters with an X shape that moves with the frames.

#include "frame_pacer.h"
#include "keyed_output_window.h"
#include "late_frames.h"
#include "ticker_view.h"

#include <QImage>

#include <functional>
#include <memory>

namespace kadrel {

struct Context;
class ClockRoutine;
class ClockFaceWindow;
class IconWindow;
class TickerEngine;
class FrameThread;
class Timer;
class X11ExposeRedirect;

// What the layout and closing do to the program's other windows; the shell
// wires them. An empty function does nothing.
struct TickerShellHooks {
    std::function<void()> hideMainWindow;
    std::function<void()> showPanel;              // the control panel: visible, normal state, shown
    std::function<void()> focusPanel;             // the control panel takes the input focus
    std::function<void()> moveMainWindowToCorner; // main window top := 0, left := 0
};

class TickerWindow : public KeyedOutputWindow, public TickerView {
    Q_OBJECT
public:
    // While a frame thread draws the string, the engine's iterations run this often on the UI thread.
    static constexpr qint64 pullPeriodUs = 100000;
    // and a pull comes this long after the moment the next line is planned to come.
    static constexpr qint64 lineChangePullUs = 1000;

    TickerWindow(Context &context, ClockRoutine &clockRoutine, TickerShellHooks hooks, QWidget *parent = nullptr);
    ~TickerWindow() override;

    // The engine is created with this window as its view, then handed back here.
    void setEngine(TickerEngine &engine);
    void setCompanions(IconWindow &icon, ClockFaceWindow &clock);

    // ---- TickerView
    void PlaceTicker() override;
    int tickerWidthPx() const override { return width(); }
    void setTickerHeight(int heightPx) override;
    void moveAboveScreen() override;
    // The string window, and the clock window when it is to be seen, shown and in front (while the string runs).
    void bringToFront() override;
    void returnToRows(ClockWindow clock) override;
    void selectIcon(int number) override;
    void colourIconLikeTicker() override;
    void showClockWindow() override;
    void requestClockRedraw() override;
    void showPanel() override;
    std::optional<qint64> lineShownAtUs(quint64 line) const override;
    LateFrameCount lateFramesLastHour() const override;

    // Applying the settings at start: width := key::TickerWidthPx; the clock
    // window's left := key::ClockLeftFromTickerPx + ticker left; the icon
    // window's left := key::IconLeftFromTickerPx + ticker left and top :=
    // key::IconTopPx; the clock window's top := key::ClockTopPx.
    // Throws the conversion error of a non-numeric field.
    void applySettings();
    // A confirmed background colour choice: the window's colour (and key) := key::BackgroundColour.
    void backgroundChosen();
    // key::OnTopTimer's tick: while the string runs, the clock window (if key::ClockVisible) and this window
    // to the front.
    void TimerStrOverTimer();
    // One frame: the engine runs the iterations due; the window repaints when the picture changed.
    void frame();

    // The strip's left edge of the last paint.
    int paintedLeftPx() const;
    // Frames come from a frame thread (not through Qt).
    bool hasFrameThread() const { return m_frameThread != nullptr; }
    // Frames the frame thread has sent so far (0 without one).
    quint64 threadFrames() const;
    // Told of each frame a frame thread made from now on sends, on that thread (benchmarks).
    void setFrameObserver(std::function<void(qint64 momentUs, int leftPx, const QImage &strip)> observer);

signals:
    // After each paint of the strip: the moment of its frame (monotonic µs) and the left edge painted.
    // Frames of a frame thread are signalled at the next pull, the last one of them.
    void stripPainted(qint64 monotonicUs, int leftPx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void prepareStrip();
    void applyKeyToStrip();
    void startFrames();
    void armNextFrame();
    qint64 frameMomentUs(qint64 nowUs) const; // the refresh a frame painted at that moment is seen at
    // Starts the frame thread where it can serve this window, ends it where it cannot.
    void chooseFrameSource();
    // The colour key is on and no compositor runs: the window is cut to the letters by an X shape.
    bool wantsShape() const;
    void endFrameThread();
    // A frame timer tick while the thread draws: the engine's iterations, the thread's picture.
    void pullForThread();
    void applyOnTopControl();
    QRect stripOnWindow(int leftPx) const;
    int leftAtUs(qint64 monotonicUs) const; // the strip's left edge for a frame shown at that moment
    // Where a paint puts the strip: in a frame, for the refresh the paint meets (within the frame's limit).
    void placeStripForPaint();
    // At most once a minute: the frames that came late since the last time, to the log.
    void logLateFrames();

    Context &m_context;
    ClockRoutine &m_clockRoutine;
    TickerShellHooks m_hooks;
    TickerEngine *m_engine = nullptr;
    IconWindow *m_icon = nullptr;
    ClockFaceWindow *m_clock = nullptr;
    std::unique_ptr<Timer> m_onTopTimer;
    std::unique_ptr<Timer> m_frameTimer;
    std::unique_ptr<Timer> m_lateFramesLog;
    std::unique_ptr<FrameThread> m_frameThread;
    std::unique_ptr<X11ExposeRedirect> m_exposeRedirect; // while the frame thread shapes the window
    quintptr m_frameThreadWindow = 0;                    // the native window the frame thread paints
    bool m_frameThreadShaped = false;                    // its shape follows the letters (x11_window_shape.h)
    quintptr m_frameThreadFailedFor = 0;                 // a native window a frame thread could not paint
    quint64 m_threadFramesSignalled = 0;
    std::function<void(qint64, int, const QImage &)> m_frameObserver;
    FramePacer m_pacer;
    LateFrames m_lateFrames; // of the frames painted through Qt
    QImage m_strip;          // the engine's line image, keyed when the key is in force
    int m_paintedLeftPx = 0;
    int m_frameLeftPx = 0; // where the last frame put the strip, and when
    qint64 m_frameUs = 0;
    qint64 m_frameLimitUs = 0; // the latest moment the frame's paint may place the strip for
    qint64 m_nextFrameUs = 0;  // in a frame: the refresh it is placed for
    bool m_inFrame = false;
    bool m_timedFrame = false; // the frame under way was woken by the frame timer for its refresh
    bool m_repaintDue = false;
};

} // namespace kadrel
