#pragma once

// The running string's engine: a timer-driven state machine on the UI thread.
//
// The engine keeps the ticker's state (running flag, short stop; the line
// sequence keeps which line comes next, line_sequence.h, and a line plan says
// what it looks like and how it moves, line_plan.h) and advances in
// iterations. One iteration: prepare the next line when the current one has
// left the window and 20 more pixels have passed, the short-stop check, then
// a move of `step` pixels followed by a pause of `delay` ms. A pause below
// 1 ms counts as 1 ms; without the accelerator key::FineTiming it is rounded up
// to the 15.625 ms timer tick the settings were tuned on.
//
// The engine's motion loop (MotionLoop) times the iterations, from its timer
// "RunStringLoop"; the ticker window also calls advanceTo() (once per frame when it paints through
// Qt, every few frames when a frame thread draws), which runs every iteration
// due by then; every frame places the strip from the published timeline
// (below). A line is rendered once. Its pixels are prepared ahead on a worker
// thread as soon as the line before it starts; when the line comes, its
// preparation only takes the finished image. When something changed what the
// line looks like since (a manual phrase, a reload, a setting), the line is
// rendered at once instead. Everything else of preparing a line (icon,
// tariff, protocol record) happens when the line starts, as before.
//
// The engine publishes its motion as a timeline (motion_timeline.h): the line
// on screen and the one prepared after it, with the halt and the line change
// the iterations will make. A frame thread draws it, so the string goes on
// moving while the UI thread is busy; when the UI thread comes back, the
// engine runs the iterations that fell due meanwhile and finds itself where
// the frames already are.

#include "common/context.h"
#include "common/worker.h"
#include "line_plan.h"
#include "line_renderer.h"
#include "line_sequence.h"
#include "motion_loop.h"
#include "motion_timeline.h"
#include "strip_preparation.h"
#include "string_block.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

namespace kadrel {

// How the line on screen was prepared, and how long its pixels held up the UI thread.
struct LinePreparation {
    bool ahead = false;
    qint64 uiThreadUs = 0;
};

class DisplayProtocol;
class TickerView;
class Timer;

class TickerEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int gapPx = 20; // travel between two lines beyond the window's width
    static constexpr int stoppedStripLeftPx = -30;
    static constexpr qint64 maxCatchUpUs = MotionLoop::maxCatchUpUs;
    static constexpr qint64 maxCatchUpBehindFramesUs = MotionLoop::maxCatchUpBehindFramesUs;
    // A longer line is cut (with one log line) before any work is done on it.
    static constexpr qsizetype maxShownLineChars = LinePlan::maxShownChars;

    TickerEngine(Context &context, StringBlock &block, DisplayProtocol &protocol, TickerView &view,
                 QObject *parent = nullptr);
    ~TickerEngine() override;

    // ---- Operations
    // The one start of the string: running flag := true; PlaceTicker (a
    // failure clears the flag and is thrown); clock redraw; show the panel;
    // afterPlacing, if any (what must run once the windows are placed and
    // before the string moves: the start button's dispstart); a new loop from
    // the saved line position (it takes over from a running one).
    void StartTicker(const std::function<void()> &afterPlacing = {});
    // A new loop from the saved line position, without the layout (what StartTicker and ContinueTicker end with).
    void RunStringLoop();
    // Windows above the screen, running flag := false, strip left := -30; the loop ends.
    void StopTicker();
    // Windows back to their rows, then a new loop: the line after the interrupted one comes first.
    void ContinueTicker();
    // Clear the strip, saved line position := 0, then StartTicker: a new loop from the first line.
    // afterPlacing runs between the placing and the new loop (the panel starts the dispatcher there);
    // the loop running until then ends after it.
    void RestartTicker(const std::function<void()> &afterPlacing = {});
    // Fills the strip with the background: nothing of the current line stays visible.
    void ClearTickerStrip();
    // The ticker window's layout; the drawing font becomes the base font.
    void PlaceTicker();
    // LoadStrFile at this moment of the clock (see StringBlock::LoadStrFile).
    void LoadStrFile(const QString &path);

    // The control panel's phrase: shown once as the next line, then the due line follows.
    void pushManualPhrase(const QString &phrase);
    bool isManualPhrasePending() const { return m_sequence.isManualPhrasePending(); }

    // The ticker running flag. Clearing it ends the loop before its next iteration.
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    bool isLoopActive() const { return m_motionLoop.isActive(); }
    int savedLinePosition() const { return m_sequence.savedLinePosition(); }
    void setSavedLinePosition(int position) { m_sequence.setSavedLinePosition(position); }
    int linePosition() const { return m_sequence.linePosition(); }
    int passCounter() const { return m_sequence.passCounter(); }

    // ---- The strip, for the ticker window
    // Runs every iteration due by monotonicMs; returns the strip's left edge. A window that pulls
    // every few frames says how often (MotionLoop::advanceTo), and says when its pulls end.
    qint64 advanceTo(qint64 monotonicMs) { return advanceToUs(monotonicMs * 1000); }
    qint64 advanceToUs(qint64 monotonicUs, qint64 pullPeriodUs = 0);
    void endPulls() { m_motionLoop.endPulls(); }
    qint64 stripLeftPx() const { return m_stripLeftPx; }
    // The prepared line, stripHeightPx() high; null when the strip is cleared.
    const QImage &stripImage() const { return m_stripImage; }
    int stripHeightPx() const { return m_stripHeightPx; }
    qint64 lineWidthPx() const { return m_loop.lineWidthPx; }
    const QString &currentText() const { return m_loop.text; }
    const QFont &drawingFont() const { return m_drawingFont; }
    const QColor &fontColour() const { return m_fontColour; }
    int delayMs() const { return m_loop.delayMs; }
    bool isStopPending() const { return m_stop.pending; }
    // The string stands at a short stop (the hold after it is reached).
    bool isHolding() const { return m_motionLoop.isActive() && m_motionLoop.isHolding(); }
    qint64 stopOffsetPx() const { return m_stop.offsetPx; }

    // ---- The motion, for a frame thread
    // The motion as planned from now on; replaced (never changed) at every change of plan.
    std::shared_ptr<const MotionTimeline> motion() const { return m_motion; }
    // The serial number of the line on screen (the timeline's strips carry it).
    quint64 lineSerial() const { return m_lineSerial; }
    // How long a stall of the UI thread the iterations make up when it ends (maxCatchUpUs, or
    // maxCatchUpBehindFramesUs while a frame thread draws the timeline).
    void setMaxCatchUpUs(qint64 us) { m_motionLoop.setMaxCatchUpUs(us); }

    // ---- Confirmed choices of the settings page
    void confirmFontChoice(const QFont &font, const QColor &colour);
    void confirmBackgroundChoice(const QColor &colour);
    void confirmOutlineColourChoice(const QColor &colour);

    // The strip as the window paints it: keyed with the colour set here, if any.
    const QImage &stripForPainting() const { return m_paintImage; }
    void setPaintKey(std::optional<QColor> key);
    const LinePreparation &lastPreparation() const { return m_lastPreparation; }
    // The next line's pixels are ready for it (unless something changes what it looks like before it comes).
    bool isNextLinePrepared() const { return m_ahead.strip.has_value(); }

signals:
    void stripChanged();                 // a new line image, or the strip was cleared
    void moved();                        // the strip moved at least once since the last signal
    void loopActiveChanged(bool active); // a loop started, or the loop ended
    void motionChanged();                // motion() has a new plan

private:
    enum class Halt { No, Yes };

    // The loop's line: what its iterations show and how they move it.
    struct Loop {
        bool outline = false;
        int stepPx = 1;
        int windowWidthPx = 0;
        int delayMs = 0;
        PauseTiming timing = PauseTiming::TimerTick;
        qint64 lineWidthPx = 0;
        QString text;
        QChar lastIconSelector; // null: none seen yet
        qint64 holdUs = 0;      // the short stop's hold
    };
    struct ShortStop {
        bool pending = false;
        qint64 offsetPx = 0;
        qint64 distancePx = 0;
        bool errorShown = false;
    };

    void startLoop();
    void endLoop();
    Halt iterate();
    void prepareLine();
    void selectIcon(int position);
    // The line's plan, with what the line before left in force.
    LinePlan planLine(const QString &text, const QString &correctedTariff) const;
    void applyTariff(const LinePlan &plan);
    void drawLine(const LinePlan &plan);
    // The next line as it would be planned now; none when it cannot be told (a field that is not a
    // number: the line reports it when it comes).
    std::optional<LinePlan> nextLine() const;
    // How far the strip still moves before the pending stop's marker reaches the stop point.
    qint64 pendingStopMarginPx() const;
    void publishMotion();
    // Starts preparing the next line's pixels on the worker; an earlier preparation is dropped.
    void prepareNextAhead();
    Halt shortStopCheck();
    void move();
    // A failure that comes back at every line (a field that is not a number)
    // is reported at its first line only, until a line goes through clean.
    void reportLineFault(const char *message, const QString &cause);

    Context &m_context;
    StringBlock &m_block;
    TickerView &m_view;

    bool m_running = false;
    LineSequence m_sequence;
    ShortStop m_stop;
    Loop m_loop;
    MotionLoop m_motionLoop;
    QSet<QString> m_faultsReported; // message and cause
    bool m_lineFaulted = false;     // the line on screen met a failure

    QFont m_drawingFont;
    QColor m_fontColour;
    qint64 m_stripLeftPx = stoppedStripLeftPx;
    int m_stripHeightPx = 0;
    QImage m_stripImage;
    QImage m_paintImage;
    std::optional<QColor> m_paintKey;
    quint64 m_lineSerial = 0;
    std::shared_ptr<const MotionTimeline> m_motion = std::make_shared<MotionTimeline>();

    struct Ahead {
        quint64 id = 0;
        std::optional<LinePlan> plan;
        std::optional<PreparedStrip> strip; // arrives from the worker
    };
    Ahead m_ahead;
    bool m_preparingLine = false;
    LinePreparation m_lastPreparation;
    Worker m_worker; // last: destroyed first, waiting for the line it prepares
};

} // namespace kadrel
