#pragma once

// The running string's engine: a timer-driven state machine on the UI thread.
//
// The engine keeps the ticker's state (running flag, line position, saved
// line position, pass counter, manual phrase, short stop) and advances in
// iterations. One iteration: prepare the next line when the current one has
// left the window and 20 more pixels have passed, the short-stop check, then
// a move of `step` pixels followed by a pause of `delay` ms. A pause below
// 1 ms counts as 1 ms; without the accelerator SCCheckbox18 it is rounded up
// to the 15.625 ms timer tick the settings were tuned on.
//
// The engine runs its iterations from its own timer "RunStringLoop"; the
// ticker window also calls advanceTo() once per frame, which runs every
// iteration due by then, and paints stripImage() at the returned offset. A
// line is rendered once, when it is prepared.

#include "common/context.h"
#include "string_block.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSet>

#include <memory>

namespace kadrel {

class DisplayProtocol;
class TickerView;
class Timer;

enum class PauseTiming {
    TimerTick, // accelerator off: pauses last whole timer ticks
    Exact,     // accelerator on: pauses exact to the millisecond
};

class TickerEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int gapPx = 20;            // travel between two lines beyond the window's width
    static constexpr int stoppedStripLeftPx = -30;
    static constexpr qint64 timerTickUs = 15625; // the default timer tick the pauses were tuned on
    static constexpr qint64 maxCatchUpUs = 250000; // a longer stall is not made up: the string stood still
    // While a window pulls frames, the frames run the iterations; the engine's
    // own timer only stands in when frames stop coming (window hidden, stalled).
    static constexpr qint64 framePullWindowUs = 100000;
    static constexpr qint64 fallbackTimerUs = 50000;
    // A line is read by people walking by: a longer one is cut to this many
    // characters (with one log line) before any work is done on it.
    static constexpr qsizetype maxShownLineChars = 2000;

    TickerEngine(Context &context, StringBlock &block, DisplayProtocol &protocol, TickerView &view,
                 QObject *parent = nullptr);
    ~TickerEngine() override;

    // ---- Operations
    // Running flag := true; PlaceTicker; clock redraw; show the panel; a new
    // loop from the saved line position (it takes over from a running one).
    void StartTicker();
    // A new loop from the saved line position, without the layout (the immediate start's form).
    void RunStringLoop();
    // Windows above the screen, running flag := false, strip left := -30; the loop ends.
    void StopTicker();
    // Windows back to their rows, then a new loop: the line after the interrupted one comes first.
    void ContinueTicker();
    // Clear the strip, saved line position := 0, PlaceTicker, a new loop from the first line.
    // afterPlacing runs between the placing and the new loop (the panel starts the dispatcher there).
    void RestartTicker(const std::function<void()> &afterPlacing = {});
    // Fills the strip with the background: nothing of the current line stays visible.
    void ClearTickerStrip();
    // The ticker window's layout; the drawing font becomes the base font.
    void PlaceTicker();
    // LoadStrFile at this moment of the clock (see StringBlock::LoadStrFile).
    void LoadStrFile(const QString &path);

    // The text as it is shown: cut to maxShownLineChars, logged when it is cut.
    static QString shownLine(const QString &text);

    // The control panel's phrase: shown once as the next line, then the due line follows.
    void pushManualPhrase(const QString &phrase);
    bool isManualPhrasePending() const { return m_manualPending; }

    // The ticker running flag. Clearing it ends the loop before its next iteration.
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    bool isLoopActive() const { return m_loop.active; }
    int savedLinePosition() const { return m_savedLinePosition; }
    void setSavedLinePosition(int position) { m_savedLinePosition = position; }
    int linePosition() const { return m_linePosition; }
    int passCounter() const { return m_passCounter; }

    // ---- The strip, for the ticker window
    // Runs every iteration due by monotonicMs; returns the strip's left edge.
    qint64 advanceTo(qint64 monotonicMs);
    // The left edge for a frame painted at monotonicMs, between two moves:
    // the position glides toward the next move instead of jumping by `step`.
    double stripLeftAt(qint64 monotonicMs) const;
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
    qint64 stopOffsetPx() const { return m_stop.offsetPx; }

    // ---- Confirmed choices of the settings page
    void confirmFontChoice(const QFont &font, const QColor &colour);
    void confirmBackgroundChoice(const QColor &colour);
    void confirmOutlineColourChoice(const QColor &colour);

    static qint64 pauseUs(int delayMs, PauseTiming timing);

signals:
    void stripChanged(); // a new line image, or the strip was cleared
    void moved();        // the strip moved at least once since the last signal
    void loopActiveChanged(bool active); // a loop started, or the loop ended

private:
    enum class Phase { Iteration, Move };
    enum class Halt { No, Yes };

    struct Loop {
        bool active = false;
        quint64 generation = 0;
        bool outline = false;
        int stepPx = 1;
        int windowWidthPx = 0;
        int delayMs = 0;
        PauseTiming timing = PauseTiming::TimerTick;
        qint64 lineWidthPx = 0;
        QString text;
        QChar lastIconSelector; // null: none seen yet
        Phase phase = Phase::Iteration;
        bool checkRunning = false;
        qint64 dueUs = 0;
        qint64 lastMoveUs = 0;
        qint64 holdUs = 0;
    };
    struct ShortStop {
        bool pending = false;
        qint64 offsetPx = 0;
        qint64 distancePx = 0;
        bool errorShown = false;
    };

    void startLoop();
    void endLoop();
    void runDue(qint64 nowUs);
    void armTimer();
    Halt iterate();
    void prepareLine();
    void selectIcon();
    void applyTariff();
    void drawLine();
    Halt shortStopCheck();
    void move();
    // A failure that comes back at every line (a field that is not a number)
    // is reported at its first line only, until a line goes through clean.
    void reportLineFault(const char *message, const QString &cause);

    Context &m_context;
    StringBlock &m_block;
    DisplayProtocol &m_protocol;
    TickerView &m_view;
    std::unique_ptr<Timer> m_timer;

    bool m_running = false;
    int m_linePosition = 0;
    int m_savedLinePosition = 0;
    int m_passCounter = 0;
    QString m_manualPhrase;
    bool m_manualPending = false;
    bool m_unequalCountsLogged = false; // once per block: a load or an edit of the lists clears it
    bool m_reloadFailing = false;       // the last reload at the end of a pass failed (and was reported)
    ShortStop m_stop;
    Loop m_loop;
    QSet<QString> m_faultsReported; // message and cause
    bool m_lineFaulted = false;     // the line on screen met a failure

    QFont m_drawingFont;
    QColor m_fontColour;
    qint64 m_stripLeftPx = stoppedStripLeftPx;
    int m_stripHeightPx = 0;
    QImage m_stripImage;
    qint64 m_lastPullUs = -1; // when a window last asked for a frame
};

} // namespace kadrel
