/*
 * Runs the ticker: takes lines from the sequence, turns each into a strip and moves it leftwards
 * across the window. The motion loop calls iterate() and move(); once a strip has left, iterate()
 * calls prepareLine(), which plans the next line, applies its tariff and draws it. Meanwhile
 * prepareNextAhead() has a worker render the line to follow, and drawLine() uses that strip if it
 * still matches the plan. The frames see all this through the timeline built by publishMotion(),
 * so a change of strip, position or loop state has to be published again.
 */
#include "ticker_engine.h"

#include "settings/keys.h"
#include "common/clock.h"
#include "common/colour.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "line_look.h"
#include "line_renderer.h"
#include "tariff.h"
#include "ticker_font.h"
#include "ticker_texts.h"
#include "ticker_view.h"

#include "colour_key.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <QScopeGuard>

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(tickerLog, "kadrel.ticker")

const char *const tariffError = text::TickerTariffFault;
const char *const drawingError = text::TickerDrawingFault;
const char *const protocolError = text::TickerProtocolFault;
const char *const shortStopError = text::TickerShortStopFault;
const char *const workingStatus = text::TickerWorking;
// One past the icons 0..9; used when the selector is not a digit.
constexpr int hiddenIcon = 10;

} // namespace

TickerEngine::TickerEngine(Context &context, StringBlock &block, DisplayProtocol &protocol, TickerView &view,
                           QObject *parent)
    : QObject(parent), m_context(context), m_block(block), m_view(view), m_sequence(context, block, protocol),
      m_motionLoop(context.clock, {.keepsRunning = [this] { return m_running; },
                                   .iterate = [this]() -> std::optional<qint64> {
                                       // An empty result means no halt; a value is the length of
                                       // the halt in microseconds.
                                       if (iterate() == Halt::No)
                                           return std::nullopt;
                                       return m_loop.holdUs;
                                   },
                                   .move = [this] { move(); },
                                   .pauseUs = [this] { return LinePlan::pauseUs(m_loop.delayMs, m_loop.timing); },
                                   .end = [this] { endLoop(); },
                                   .moved =
                                       [this](bool goesOn) {
                                           emit moved();
                                           if (goesOn)
                                               publishMotion();
                                       }})
{
    // prepareLine() itself can trigger this signal by writing back a corrected tariff. The flag
    // then holds off the preparation, which prepareLine() starts itself once the line is done.
    connect(&m_block, &StringBlock::changed, this, [this] {
        m_sequence.blockChanged();
        if (!m_preparingLine)
            prepareNextAhead();
    });
    // A field that is not a number: the loop and PlaceTicker read them again; the settings are fixed by then.
    m_drawingFont = tickerfont::baseFontIfValid(m_context.fields).value_or(m_drawingFont);
    m_fontColour = tickerfont::baseColourIfValid(m_context.fields).value_or(m_fontColour);
}

TickerEngine::~TickerEngine() = default;

// ---- Operations

void TickerEngine::StartTicker(const std::function<void()> &afterPlacing)
{
    m_running = true;
    try {
        PlaceTicker();
    } catch (const Error &) {
        m_running = false; // nothing runs that could be stopped
        throw;
    }
    m_view.requestClockRedraw();
    m_view.showPanel();
    if (afterPlacing)
        afterPlacing();
    RunStringLoop();
}

void TickerEngine::RunStringLoop()
{
    startLoop();
}

void TickerEngine::StopTicker()
{
    m_context.fields.setCaption(key::DispatcherStatus, QStringLiteral(" "));
    m_view.moveAboveScreen();
    m_running = false;
    // Set before endLoop(), which publishes the timeline and would otherwise publish the old
    // position.
    m_stripLeftPx = stoppedStripLeftPx;
    endLoop();
    emit moved();
}

void TickerEngine::ContinueTicker()
{
    m_context.fields.setCaption(key::DispatcherStatus, QString::fromUtf8(workingStatus));
    m_view.returnToRows(m_context.fields.isOn(key::ClockVisible) ? ClockWindow::Show : ClockWindow::Leave);
    // Must be set before the loop starts: startLoop() reads it to choose the timing, and the
    // motion loop asks for it through keepsRunning.
    m_running = true;
    RunStringLoop();
}

void TickerEngine::RestartTicker(const std::function<void()> &afterPlacing)
{
    ClearTickerStrip();
    // startLoop() begins at the saved position, so 0 makes the new run start with the first line.
    m_sequence.setSavedLinePosition(0);
    // Taken before StartTicker(), which overwrites m_running at once.
    const bool wasRunning = m_running;
    try {
        // The old loop is ended in the callback, which runs after placing has succeeded. If
        // placing throws, the callback is not reached and the old loop goes on.
        StartTicker([&] {
            if (afterPlacing)
                afterPlacing();
            // The loop running now ends; the new one takes over from the first line.
            endLoop();
        });
    } catch (...) {
        m_running = wasRunning; // a failed restart leaves the loop on air as it was
        throw;
    }
}

void TickerEngine::ClearTickerStrip()
{
    m_stripImage = QImage();
    m_paintImage = QImage();
    emit stripChanged();
    publishMotion();
}

void TickerEngine::PlaceTicker()
{
    m_view.PlaceTicker();
    m_drawingFont = tickerfont::baseFont(m_context.fields);
}

void TickerEngine::LoadStrFile(const QString &path)
{
    m_sequence.LoadStrFile(path);
}

void TickerEngine::pushManualPhrase(const QString &phrase)
{
    m_sequence.pushManualPhrase(phrase);
    // The phrase can change what comes next, so the strip prepared ahead is dropped and the choice
    // made again.
    prepareNextAhead();
}

void TickerEngine::confirmFontChoice(const QFont &font, const QColor &colour)
{
    tickerfont::confirmFontChoice(m_context.fields, font, colour);
    m_drawingFont = font;
}

void TickerEngine::confirmBackgroundChoice(const QColor &colour)
{
    tickerfont::confirmBackgroundChoice(m_context.fields, colour);
}

void TickerEngine::confirmOutlineColourChoice(const QColor &colour)
{
    tickerfont::confirmOutlineColourChoice(m_context.fields, colour);
}

// ---- The motion

void TickerEngine::publishMotion()
{
    // A new timeline is built each time and swapped in at the end, so whoever still holds the
    // previous one keeps it unchanged.
    auto timeline = std::make_shared<MotionTimeline>();
    // Strip 0 is the line on screen; -1 stands for no strip.
    const int current = m_paintImage.isNull() ? -1 : 0;
    if (current == 0)
        timeline->strips.push_back({m_paintImage, m_lineSerial});
    const qint64 nowUs = m_context.clock.monotonicUs();
    const auto standing = [&] {
        timeline->segments.push_back({nowUs, double(m_stripLeftPx), 0, double(m_stripLeftPx), current});
    };
    // With a step of 0 or less the line would not reach its end, so it is published as standing
    // still.
    if (!m_motionLoop.isActive() || m_loop.stepPx <= 0) {
        standing();
    } else {
        LineMotion line;
        line.strip = current;
        line.leftPx = double(m_stripLeftPx);
        line.lastMoveUs = m_motionLoop.lastMoveUs();
        line.dueUs = m_motionLoop.dueUs();
        line.holding = m_motionLoop.isHolding();
        line.stepPx = m_loop.stepPx;
        line.pauseUs = LinePlan::pauseUs(m_loop.delayMs, m_loop.timing);
        // The same limit as in iterate(), so the frames foresee the change of line where the loop
        // makes it.
        line.endPx = double(-m_loop.lineWidthPx - gapPx);
        if (m_stop.pending && !line.holding) {
            // Without the hold no halt the frames could foresee: the iterations report the field.
            if (const std::optional<qint64> holdUs = LinePlan::stopHoldUsIfValid(m_context.fields)) {
                line.stopMarginPx = pendingStopMarginPx();
                line.holdUs = *holdUs;
            }
        }
        const qint64 nextLineUs = appendLineMotion(timeline->segments, line);
        timeline->nextLineUs = nextLineUs;
        // The following line is foreseen once its strip has arrived. It gets the serial that
        // prepareLine() will give it, enters at the right edge of the window and starts at the
        // moment the current line ends.
        if (m_ahead.plan && m_ahead.strip) {
            timeline->strips.push_back({m_ahead.strip->forPainting, m_lineSerial + 1});
            LineMotion next;
            next.strip = int(timeline->strips.size()) - 1;
            next.leftPx = m_loop.windowWidthPx;
            next.lastMoveUs = next.dueUs = nextLineUs;
            next.stepPx = m_loop.stepPx;
            next.pauseUs = LinePlan::pauseUs(m_ahead.plan->delayMs, m_loop.timing);
            next.endPx = double(-m_ahead.strip->widthPx - gapPx);
            if (const std::optional<LineStop> &stop = m_ahead.plan->stop; stop && stop->holdUs) {
                next.stopMarginPx = stop->marginPx;
                next.holdUs = *stop->holdUs;
            }
            appendLineMotion(timeline->segments, next);
        } else {
            // Nothing prepared to follow: the frames show the background once the line has left.
            timeline->segments.push_back({nextLineUs, line.endPx, 0, line.endPx, -1});
        }
    }
    m_motion = std::move(timeline);
    emit motionChanged();
}

// ---- The loop

void TickerEngine::startLoop()
{
    Fields &fields = m_context.fields;
    // Collected in a local first, so an exception while a field is read leaves m_loop as it was.
    // It also starts with fresh defaults, such as the last icon selector.
    Loop loop;
    loop.outline = fields.number(key::OutlineWidthPx) > 0;
    // A colour that is not a number: the line's tariff step reports the field.
    m_fontColour = tickerfont::baseColourIfValid(fields).value_or(m_fontColour);
    m_view.colourIconLikeTicker();
    loop.delayMs = fields.number(key::TickerPauseMs);
    loop.stepPx = fields.number(key::TickerStepPx);
    loop.windowWidthPx = m_view.tickerWidthPx();
    loop.timing = m_running && fields.isOn(key::FineTiming) ? PauseTiming::Exact : PauseTiming::TimerTick;
    m_sequence.startFromSaved();
    m_loop = loop;
    if (!m_motionLoop.start())
        emit loopActiveChanged(true);
    // Passing the loop's own due time runs the first iteration here, so the timeline published
    // next already describes its result.
    m_motionLoop.runDue(m_motionLoop.dueUs());
    publishMotion();
}

void TickerEngine::endLoop()
{
    if (m_motionLoop.stop())
        emit loopActiveChanged(false);
    publishMotion();
}

qint64 TickerEngine::advanceToUs(qint64 monotonicUs, qint64 pullPeriodUs)
{
    m_motionLoop.advanceTo(monotonicUs, pullPeriodUs);
    return m_stripLeftPx;
}

TickerEngine::Halt TickerEngine::iterate()
{
    if (m_context.fields.isOn(key::ClockVisible))
        m_view.showClockWindow();
    // The line is over when its right end is gapPx beyond the left edge. A line that could not be
    // drawn has width 0: it still crosses the window, as an empty stretch, before the next one is
    // taken.
    if (m_stripLeftPx <= -m_loop.lineWidthPx - gapPx) {
        // prepareLine() emits signals and shows messages, and the loop may be ended or started
        // again from there. The stop check would then count a step for a different run, so it is
        // skipped.
        const quint64 generation = m_motionLoop.generation();
        prepareLine();
        if (!m_motionLoop.isActive() || m_motionLoop.generation() != generation)
            return Halt::No;
    }
    return shortStopCheck();
}

void TickerEngine::move()
{
    m_stripLeftPx -= m_loop.stepPx;
}

void TickerEngine::reportLineFault(const char *message, const QString &cause)
{
    // Set even when the message is held back below, so that prepareLine() knows the line failed
    // and keeps the record of faults.
    m_lineFaulted = true;
    // The cause is part of the key: the same step failing for another reason is reported again.
    const QString fault = QString::fromUtf8(message) + u'\n' + cause;
    if (m_faultsReported.contains(fault))
        return;
    m_faultsReported.insert(fault);
    qCWarning(tickerLog).noquote() << "line" << m_sequence.linePosition() + 1 << "of the block:" << cause;
    m_context.notifier.message(QString::fromUtf8(message));
}

void TickerEngine::prepareLine()
{
    m_preparingLine = true;
    // Runs on each way out, exceptions included, so the flag cannot stay set and the next line is
    // chosen after this one has been taken.
    const auto prepared = qScopeGuard([this] {
        m_preparingLine = false;
        prepareNextAhead();
    });
    // The flag still describes the previous line here. A fault that repeats line after line is
    // reported once; after a line without faults the record is emptied and the same fault is
    // reported anew.
    if (!m_lineFaulted)
        m_faultsReported.clear();
    m_lineFaulted = false;
    m_stripLeftPx = m_loop.windowWidthPx;
    m_lineSerial += 1;
    // The line comes on screen when its first iteration is due, which, behind a busy UI thread, may
    // be a while before this runs; the view tells when it was shown if it has been.
    const qint64 shownUs = m_view.lineShownAtUs(m_lineSerial).value_or(m_motionLoop.dueUs());

    const LineSequence::Line line = m_sequence.take();
    m_loop.text = line.text;

    selectIcon(line.position);

    const QString corrected = tariff::corrected(m_block.tariffAt(line.position));
    // Stores the corrected text, so the list shows the tariff that was applied.
    m_block.setTariffAt(line.position, corrected);
    // The plan must be made before applyTariff(), because it starts from the font, colour and
    // pause that applyTariff() overwrites.
    const LinePlan plan = planLine(m_loop.text, corrected);
    m_stripHeightPx = plan.strip.heightPx;
    m_view.setTickerHeight(m_stripHeightPx);

    // Stays 0 if drawing fails, so the line does not inherit the width of the one before.
    m_loop.lineWidthPx = 0;
    applyTariff(plan);
    drawLine(plan);

    // Converts the monotonic moment to wall time by going back from now: shown at 5,000,000 us and
    // now 5,250,000 us gives 250 ms ago.
    const QDateTime shownAt = m_context.clock.now().addMSecs(-(m_context.clock.monotonicUs() - shownUs) / 1000);
    if (const std::optional<QString> fault = m_sequence.finish(line, shownAt))
        reportLineFault(protocolError, *fault);
}

void TickerEngine::selectIcon(int position)
{
    // An empty line keeps the selector of the line before: after "7Text" it shows icon 7 again. A
    // line such as " Text" replaces the selector with a space and hides the icon.
    int icon = hiddenIcon;
    const QString line = m_block.textAt(position);
    if (!line.isEmpty())
        m_loop.lastIconSelector = line.at(0);
    const QChar selector = m_loop.lastIconSelector;
    if (selector >= u'0' && selector <= u'9')
        icon = selector.unicode() - u'0';
    try {
        m_view.selectIcon(icon);
    } catch (const std::exception &) {
        // The icon is an accompaniment: the line goes on without it.
    }
}

// Serves both the line being shown and the one looked at ahead. As both are planned from the same
// members, drawLine() can compare the two plans.
LinePlan TickerEngine::planLine(const QString &text, const QString &correctedTariff) const
{
    return LinePlan::of(m_context.fields, {.text = text,
                                           .tariff = correctedTariff,
                                           .before = {m_drawingFont, m_fontColour, m_loop.delayMs},
                                           .outline = m_loop.outline ? Outline::On : Outline::Off,
                                           .windowWidthPx = m_loop.windowWidthPx,
                                           .key = m_paintKey});
}

void TickerEngine::applyTariff(const LinePlan &plan)
{
    // Overwritten for each line, so a stop the previous line did not reach is not carried over.
    m_stop.pending = plan.stop.has_value();
    if (plan.stop) {
        m_stop.distancePx = 0;
        m_stop.offsetPx = plan.stop->offsetPx;
    }
    m_stop.errorShown = false;
    m_fontColour = plan.colour;
    m_drawingFont = plan.font;
    m_loop.delayMs = plan.delayMs;
    if (!plan.tariffFault.isEmpty())
        reportLineFault(tariffError, plan.tariffFault);
}

void TickerEngine::drawLine(const LinePlan &plan)
{
    // Cleared first, so a failed drawing shows no strip instead of the previous line's.
    m_stripImage = QImage();
    m_paintImage = QImage();
    QElapsedTimer uiThread;
    uiThread.start();
    try {
        // Thrown to share the path of a rendering failure: one report, no strip, width 0.
        if (!plan.drawingFault.isEmpty())
            throw Error(plan.drawingFault);
        // The strip made ahead counts if it has arrived and the plan still draws the same;
        // otherwise the line is rendered here, on the UI thread.
        const bool ahead = m_ahead.plan && m_ahead.strip && m_ahead.plan->drawsLike(plan);
        const PreparedStrip strip = ahead ? *m_ahead.strip : StripPreparation::prepare(plan.strip);
        m_loop.lineWidthPx = strip.widthPx;
        m_stripImage = strip.image;
        m_paintImage = strip.forPainting;
        m_lastPreparation.ahead = ahead;
    } catch (const Error &e) {
        reportLineFault(drawingError, e.text());
    } catch (const std::bad_alloc &) {
        reportLineFault(drawingError, QStringLiteral("out of memory"));
    }
    // The new id makes a worker result still on its way stale, so it cannot be taken for the line
    // after this one.
    m_ahead = {m_ahead.id + 1, {}, {}};
    m_lastPreparation.uiThreadUs = uiThread.nsecsElapsed() / 1000;
    emit stripChanged();
}

std::optional<LinePlan> TickerEngine::nextLine() const
{
    if (!m_motionLoop.isActive())
        return {};
    // Looks without taking: the line stays in the sequence for prepareLine().
    const LineSequence::Line line = m_sequence.peek();
    LinePlan plan = planLine(line.text, tariff::corrected(m_block.tariffAt(line.position)));
    // A line with a fault is not prepared ahead; the fault is reported when its turn comes.
    if (!plan.isClean())
        return {};
    return plan;
}

// Worked out from the fields at each call, less the distance already covered. A negative result
// means the stop point has been passed.
qint64 TickerEngine::pendingStopMarginPx() const
{
    return LinePlan::stopMarginPx(m_context.fields, m_loop.windowWidthPx, m_stop.offsetPx) - m_stop.distancePx;
}

void TickerEngine::prepareNextAhead()
{
    // Each request gets its own id, and the callback accepts a result while that id is still
    // current. A later request or a drawn line thereby cancels this one.
    const quint64 id = m_ahead.id + 1;
    m_ahead = {id, nextLine(), {}};
    // Published now without the following strip, which may just have been dropped, and again when
    // the new one arrives.
    publishMotion();
    if (!m_ahead.plan)
        return;
    m_worker.run<PreparedStrip>([job = StripPreparation::forAnotherThread(m_ahead.plan->strip)](
                                    const std::atomic_bool &) { return StripPreparation::prepare(job); },
                                [this, id](WorkResult<PreparedStrip> result) {
                                    // A failed preparation leaves the line to be prepared at once, where its failure is reported.
                                    if (id == m_ahead.id && result.ok()) {
                                        m_ahead.strip = std::move(result.value);
                                        publishMotion();
                                    }
                                });
}

void TickerEngine::setPaintKey(std::optional<QColor> key)
{
    if (key == m_paintKey)
        return;
    m_paintKey = key;
    // Keying starts from the unkeyed strip, so a new key replaces the old one and the line need
    // not be rendered again.
    m_paintImage = m_stripImage;
    if (key && !m_stripImage.isNull()) {
        m_paintImage = colourKeyedStrip(m_stripImage, *key);
        if (m_paintImage.isNull())
            m_paintImage = m_stripImage; // out of memory: better opaque than nothing
    }
    emit stripChanged();
    // The key is part of the plan, so a strip prepared with the old key no longer serves.
    prepareNextAhead();
}

TickerEngine::Halt TickerEngine::shortStopCheck()
{
    if (!m_stop.pending)
        return Halt::No;
    // Counted before the hold time is read, so the distance stays right even at steps where that
    // field is faulty.
    m_stop.distancePx += m_loop.stepPx;
    qint64 holdUs = 0;
    try {
        holdUs = LinePlan::stopHoldUs(m_context.fields);
    } catch (const Error &e) {
        // No stop at this step; the check repeats at the next one. One message per line is enough.
        if (!m_stop.errorShown)
            reportLineFault(shortStopError, e.text());
        m_stop.errorShown = true;
        return Halt::No;
    }
    // With a margin of 10 and a step of 3, the checks see 7, 4, 1 and -2, and the fourth halts the
    // line. Exactly 0 does not halt yet.
    if (pendingStopMarginPx() >= 0)
        return Halt::No;
    // Cleared so that the line halts once and then runs on to its end.
    m_stop.pending = false;
    m_stop.distancePx = 0;
    m_loop.holdUs = holdUs;
    return Halt::Yes;
}

} // namespace kadrel
