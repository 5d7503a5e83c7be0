#pragma once

// The ticker window TForm4 ("Tiv string"): the running string's borderless
// window with its layout PlaceTicker, the on-top control key::OnTopTimer and
// the colour key. It is the engine's view: it places, moves and shows the
// ticker, icon and clock windows on the engine's behalf.
//
// Frames: every frame is one step of the frame core (frame_core.h: the
// refresh it is for, the strip's place from the motion timeline the engine
// publishes, sent only when it changed). On X11 with MIT-SHM a frame thread
// of its own runs the core (FrameThread: an X connection of its own,
// shared-memory buffers, the display's refresh grid) for every look of the
// string: opaque, cut to its letters by an X shape (the colour key without a
// compositor), and keyed through a 32-bit ARGB window (the colour key under a
// compositor), at device pixels on a scaled screen. The window's frame timer
// (TickerFrame) then only lets the engine run its iterations on the UI
// thread every pullPeriodUs (and as a planned line change comes) and hands
// the thread the window's picture. Where no thread can serve the window (not
// on X11, no MIT-SHM, a thread that failed) the frame timer runs the core at
// the display's refresh, its target a repaint through Qt. Exposes are painted
// through Qt in both cases, with what the core last sent. The engine
// prepares the line keyed (background colour made transparent) with the key
// this window tells it.

#include "frame_core.h"
#include "keyed_output_window.h"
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

    // The strip's left edge of the last frame.
    int paintedLeftPx() const;
    // Frames come from a frame thread (not through Qt).
    bool hasFrameThread() const { return m_frameThread != nullptr; }
    // Frames the frame thread has sent so far (0 without one).
    quint64 threadFrames() const;
    // Told of each frame a frame thread made from now on sends, on that thread (benchmarks).
    void setFrameObserver(std::function<void(qint64 momentUs, int leftPx, const QImage &strip)> observer);

signals:
    // After each frame and each paint of an expose: the moment of the frame shown (monotonic µs) and the
    // strip's left edge. Frames of a frame thread are signalled at the next pull, the last one of them.
    void stripPainted(qint64 monotonicUs, int leftPx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class QtTarget;
    void prepareStrip();
    void applyKeyToStrip();
    void startFrames();
    void armNextFrame();
    // Starts the frame thread where it can serve this window, ends it where it cannot.
    void chooseFrameSource();
    // The colour key is on and no compositor runs: the window is cut to the letters by an X shape.
    bool wantsShape() const;
    void endFrameThread();
    // A frame timer tick while the thread draws: the engine's iterations, the thread's picture.
    void pullForThread();
    // The engine's timeline as the frame thread draws it: at device pixels.
    void publishToThread();
    // What every frame shows around the strip, in the window's pixels (Qt's) or the device's (the thread's).
    FrameCore::Picture picture(double scale) const;
    double deviceScale() const;
    void applyOnTopControl();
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
    double m_frameThreadScale = 1;                       // device pixels per window pixel it paints at
    quintptr m_frameThreadFailedFor = 0;                 // a native window a frame thread could not paint
    quint64 m_threadFramesSignalled = 0;
    std::function<void(qint64, int, const QImage &)> m_frameObserver;
    std::unique_ptr<QtTarget> m_qtTarget; // the frames painted through Qt
    FrameCore m_core;                     // steps them
    ScaledStrips m_scaledStrips;          // the thread's strips at device pixels on a scaled screen
    bool m_inFrame = false;
    bool m_timedFrame = false; // the frame under way was woken by the frame timer for its refresh
    bool m_repaintDue = false;
};

} // namespace kadrel
