/*
 * Lays out the ticker window with its icon and clock windows and gets the string's frames onto the
 * screen. Frames come from one of two sources, picked by chooseFrameSource: a frame thread that
 * draws the engine's timeline on X11, or Qt painting through QtTarget, paced by m_core. One
 * single-shot timer, m_frameTimer, serves both: it paces the Qt frames, or the slower pulls that
 * keep the engine in step with the thread. The engine's signals wake that timer through
 * startFrames, and frame() arms it again while the loop is active. paintEvent draws from the
 * picture the last frame left.
 */
#include "ticker_window.h"

#include "settings/keys.h"
#include "common/clock.h"
#include "common/colour.h"
#include "common/context.h"
#include "common/error.h"
#include "platform/x11_shm_painter.h"
#include "platform/x11_window_shape.h"
#include "frame_thread.h"
#include "settings/fields.h"
#include "line_renderer.h"
#include "ticker/clock_face_window.h"
#include "ticker/clock_routine.h"
#include "ticker/icon_window.h"
#include "ticker_engine.h"
#include "ticker_font.h"

#include <QCloseEvent>
#include <QWindow>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(framesLog, "kadrel.ticker.frames")

void call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

} // namespace

// The engine and the companion windows arrive later through setEngine and setCompanions, so their
// pointers are checked before use. The frame core starts with a refresh rate of 0; startFrames
// gives it the screen's.
TickerWindow::TickerWindow(Context &context, ClockRoutine &clockRoutine, TickerShellHooks hooks, QWidget *parent)
    : KeyedOutputWindow(
        context.fields,
        {.caption = QStringLiteral("Tiv string"),
         .borderOnName = QStringLiteral("BorderOn"),
         .borderOffName = QStringLiteral("BorderOff"),
         .rectangle = {.top = key::TickerTopPx, .left = key::TickerLeftPx, .width = key::TickerWidthPx, .height = {}},
         .leftOrigin = nullptr,
         .stacking = context.stacking},
        parent),
      m_context(context), m_clockRoutine(clockRoutine), m_hooks(std::move(hooks)),
      m_onTopTimer(context.clock.createTimer(QString::fromLatin1(key::OnTopTimer.name()))),
      m_frameTimer(context.clock.createTimer(QStringLiteral("TickerFrame"))),
      m_lateFramesLog(context.clock.createTimer(QStringLiteral("TickerLateFrames"))),
      m_qtTarget(std::make_unique<QtTarget>(*this)), m_core(context.clock, 0)
{
    setObjectName(QStringLiteral("TForm4"));
    try {
        setBackground(tickerfont::backgroundColour(context.fields));
    } catch (const Error &) {
        // The layout reads the colour again and reports it.
    }

    m_onTopTimer->setCallback([this] { TimerStrOverTimer(); });
    context.fields.watch(key::OnTopControl, this, [this] { applyOnTopControl(); });
    context.fields.watch(key::OnTopPeriodSec, this, [this] { applyOnTopControl(); });
    applyOnTopControl();

    // Single shot, because each frame works out when the next one is due and arms the timer
    // itself. m_timedFrame tells the frame core that the frame came from this timer.
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setCallback([this] {
        m_timedFrame = true;
        frame();
    });
    connect(this, &KeyedOutputWindow::colourKeyChanged, this, [this] { applyKeyToStrip(); });
    m_lateFramesLog->setCallback([this] { logLateFrames(); });
    // One minute, the span the log line names; the two must change together.
    m_lateFramesLog->start(60000);
}

TickerWindow::~TickerWindow()
{
    // The thread paints into this window's native pixels, so it has to end while the window still
    // exists; the base class destructors run after this.
    endFrameThread();
}

// The engine is not owned. A new strip asks for a full repaint, movement and loop changes only
// wake the frame timer, and a new plan goes straight to the frame thread.
void TickerWindow::setEngine(TickerEngine &engine)
{
    m_engine = &engine;
    connect(&engine, &TickerEngine::stripChanged, this, [this] { prepareStrip(); });
    connect(&engine, &TickerEngine::moved, this, [this] { startFrames(); });
    connect(&engine, &TickerEngine::loopActiveChanged, this, [this] { startFrames(); });
    connect(&engine, &TickerEngine::motionChanged, this, [this] { publishToThread(); });
    applyKeyToStrip();
    prepareStrip();
}

void TickerWindow::applyKeyToStrip()
{
    // Every paint covers its whole region (the strip, the background around it): an opaque window
    // need not be filled by Qt first. A keyed one keeps Qt's transparent start.
    setAttribute(Qt::WA_OpaquePaintEvent, !testAttribute(Qt::WA_TranslucentBackground));
    if (m_engine)
        m_engine->setPaintKey(isKeyed() ? colourKey() : std::nullopt);
    // A new key can change whether the window is cut to shape. A running thread is bound to the
    // shape it was started with, so it is replaced here if that changed.
    chooseFrameSource();
    prepareStrip();
}

void TickerWindow::setCompanions(IconWindow &icon, ClockFaceWindow &clock)
{
    m_icon = &icon;
    m_clock = &clock;
}

// ---- Layout

void TickerWindow::PlaceTicker()
{
    // A field that is not a number throws out of the middle of this method, and what was placed by
    // then stays. The background must be set before the key is taken from it, since the
    // transparent colour is the background itself.
    Fields &fields = m_context.fields;
    call(m_hooks.hideMainWindow);
    call(m_hooks.showPanel);

    // A first height that fits the base font; every line then sets its own.
    setTickerHeight(LineRenderer::lineHeight(tickerfont::baseFont(fields)));
    setBackground(tickerfont::backgroundColour(fields));

    placeFromSettings();
    raise();

    std::optional<QColor> key;
    if (fields.isOn(key::TickerTransparent))
        key = background();
    // Also called with no key, which takes an earlier transparency off again.
    setColourKey(key);
    if (m_clock)
        m_clock->setColourKey(key);
    if (m_icon)
        m_icon->setColourKey(key);

    if (m_clock) {
        m_clock->setTop(fields.integer(key::ClockTopPx));
        m_clock->applyLeft();
        const QSize label = m_clockRoutine.labelSize();
        m_clock->resize(std::max(1, label.width()), std::max(1, label.height()));
        m_clock->setBackground(background());
    }

    showAndRaise();
    if (m_clock && fields.isOn(key::ClockVisible))
        m_clock->showAndRaise();
    if (m_icon) {
        m_icon->showAndRaise();
        m_icon->place();
    }
    call(m_hooks.focusPanel);
}

void TickerWindow::setTickerHeight(int heightPx)
{
    // The width is left alone, as the operator may have changed it.
    resize(width(), std::max(1, heightPx));
}

void TickerWindow::moveAboveScreen()
{
    KeyedOutputWindow::moveAboveScreen();
    if (m_icon)
        m_icon->moveAboveScreen();
    if (m_clock)
        m_clock->moveAboveScreen();
}

void TickerWindow::returnToRows(ClockWindow clock)
{
    const Fields &fields = m_context.fields;
    if (m_icon) {
        m_icon->setTop(fields.integer(key::IconTopPx));
        m_icon->showAndRaise();
    }
    // ClockWindow::Show brings the clock back without looking at key::ClockVisible; that choice is
    // the caller's.
    if (clock == ClockWindow::Show && m_clock) {
        m_clock->setTop(fields.integer(key::ClockTopPx));
        m_clock->showAndRaise();
    }
    setTop(fields.integer(key::TickerTopPx));
    showAndRaise();
}

void TickerWindow::selectIcon(int number)
{
    if (m_icon)
        m_icon->showIcon(number);
}

void TickerWindow::colourIconLikeTicker()
{
    if (m_icon)
        m_icon->setBackground(background());
}

void TickerWindow::showClockWindow()
{
    if (m_clock && !m_clock->isVisible())
        m_clock->show();
}

void TickerWindow::requestClockRedraw()
{
    m_clockRoutine.requestRedraw();
}

void TickerWindow::showPanel()
{
    call(m_hooks.showPanel);
}

// Both sources may have drawn within the hour, so missed refreshes add up while the longest
// interval is the larger of the two: 3 missed with 40 ms and 2 missed with 55 ms give 5 and 55 ms.
LateFrameCount TickerWindow::lateFramesLastHour() const
{
    const LateFrameCount painted = m_core.lateFramesLastHour();
    const LateFrameCount sent = m_frameThread ? m_frameThread->record().lateFramesLastHour() : LateFrameCount{};
    return {painted.missedRefreshes + sent.missedRefreshes, std::max(painted.worstIntervalUs, sent.worstIntervalUs)};
}

void TickerWindow::logLateFrames()
{
    LateFrameCount late = m_core.takeLateFrames();
    if (m_frameThread) {
        const LateFrameCount sent = m_frameThread->record().takeLateFrames();
        late = {late.missedRefreshes + sent.missedRefreshes, std::max(late.worstIntervalUs, sent.worstIntervalUs)};
    }
    if (late.missedRefreshes > 0)
        qCWarning(framesLog).noquote() << QStringLiteral("the string missed %1 refreshes in the last minute; the "
                                                         "longest interval between two frames was %2 ms")
                                              .arg(late.missedRefreshes)
                                              .arg(double(late.worstIntervalUs) / 1000.0, 0, 'f', 1);
}

// Only the source drawing now is asked, so a line may be unknown to it although the other source
// showed it.
std::optional<qint64> TickerWindow::lineShownAtUs(quint64 line) const
{
    return m_frameThread ? m_frameThread->record().lineShownAtUs(line) : m_core.lineShownAtUs(line);
}

void TickerWindow::applySettings()
{
    const Fields &fields = m_context.fields;
    // The height is kept, because each line sets its own. The icon's left is relative to this
    // window: 10 with the ticker at x = 100 puts it at 110.
    resize(fields.integer(key::TickerWidthPx), height());
    if (m_clock)
        m_clock->applyLeft();
    if (m_icon) {
        m_icon->setLeft(fields.integer(key::IconLeftFromTickerPx) + geometry().x());
        m_icon->setTop(fields.integer(key::IconTopPx));
    }
    if (m_clock)
        m_clock->setTop(fields.integer(key::ClockTopPx));
}

void TickerWindow::backgroundChosen()
{
    setBackground(tickerfont::backgroundColour(m_context.fields));
    // The key has to follow the background, or the new colour would no longer be the transparent
    // one. Without a key the window stays opaque.
    if (colourKey())
        setColourKey(background());
}

// ---- On-top control

void TickerWindow::applyOnTopControl()
{
    const Fields &fields = m_context.fields;
    if (fields.isOn(key::OnTopControl))
        m_onTopTimer->start(qint64(fields.number(key::OnTopPeriodSec)) * 1000);
    else
        m_onTopTimer->stop();
}

void TickerWindow::TimerStrOverTimer()
{
    bringToFront();
}

void TickerWindow::bringToFront()
{
    // While the string is stopped nothing is shown or raised; otherwise the on-top timer would
    // bring a closed window back.
    if (!m_engine || !m_engine->isRunning())
        return;
    if (m_clock && m_context.fields.isOn(key::ClockVisible))
        m_clock->showAndRaise();
    showAndRaise();
}

// ---- Closing

void TickerWindow::closeEvent(QCloseEvent *event)
{
    // Clearing the flag ends the loop before its next iteration and also keeps bringToFront from
    // showing the window again.
    if (m_engine)
        m_engine->setRunning(false);
    call(m_hooks.moveMainWindowToCorner);
    if (m_clock)
        m_clock->hide();
    if (m_icon)
        m_icon->hide();
    event->accept();
}

// ---- Frames and painting

// The frames painted through Qt: a frame's picture kept for the paint it asks for at once (and for
// the exposes after it), the rows it changed repainted.
class TickerWindow::QtTarget : public FrameTarget {
public:
    explicit QtTarget(TickerWindow &window) : m_window(window) {}

    bool prepare(QSize) override { return true; }

    void paint(const QRect &area, const QImage &image, QPoint imageAt, QRgb fill) override
    {
        // Where the strip was and where it is now, when only its place changed; else the whole area.
        QRegion changed = area;
        // Equal cache keys mean the same unchanged pixels, so only the place can differ. An 800 px
        // strip going from 100 to 98 repaints 802 px from 98 on. A new line, a new fill or a
        // cleared strip repaints the whole area.
        if (image.cacheKey() == m_strip.cacheKey() && fill == m_fill && !image.isNull())
            changed = (QRect(m_at, m_strip.size()) | QRect(imageAt, image.size())) & area;
        // Stored before repaint(), which paints at once: paintEvent reads the strip and its place
        // from here and would otherwise draw the previous frame.
        m_strip = image;
        m_at = imageAt;
        m_fill = fill;
        if (!changed.isEmpty())
            m_window.repaint(changed);
    }

    const QImage &strip() const { return m_strip; }
    QPoint at() const { return m_at; }

private:
    TickerWindow &m_window;
    QImage m_strip;
    QPoint m_at;
    QRgb m_fill = 0;
};

void TickerWindow::prepareStrip()
{
    // The request stays set until the next Qt frame takes it, so several requests before that cost
    // one full repaint.
    m_repaintDue = true;
    startFrames();
}

// Does nothing while the window is hidden, a frame is running or the timer is already armed, so
// signals may call it freely. With a frame thread only the next pull is armed, as the thread times
// its own frames.
void TickerWindow::startFrames()
{
    // Within a frame the engine's signals find the timer idle: the frame arms the next one itself.
    if (isVisible() && !m_inFrame && !m_frameTimer->isActive()) {
        if (m_frameThread) {
            m_frameTimer->startOnceInUs(pullPeriodUs);
            return;
        }
        m_core.setRefreshRate(screen() ? screen()->refreshRate() : 0);
        m_core.restart();
        armNextFrame();
    }
}

void TickerWindow::armNextFrame()
{
    // The core gives a moment on the monotonic clock and the timer wants a delay: due at 5,016,000
    // and now 5,010,000 gives 6000 µs.
    m_frameTimer->startOnceInUs(m_core.dueUs() - m_context.clock.monotonicUs());
}

double TickerWindow::deviceScale() const
{
    return windowHandle() ? windowHandle()->devicePixelRatio() : devicePixelRatioF();
}

// Size, fill and strip top in device pixels: at scale 1.5 a width of 800 becomes 1200 and the top
// of 2 becomes 3. Frames through Qt pass scale 1, because QPainter scales them itself.
FrameCore::Picture TickerWindow::picture(double scale) const
{
    // A keyed window is transparent around the letters (premultiplied: all four channels 0).
    const QRgb fill = isKeyed() ? 0u : (background().rgb() | 0xff000000u);
    return {QSize(int(std::lround(width() * scale)), int(std::lround(height() * scale))), fill,
            int(std::lround(stripTopPx * scale))};
}

void TickerWindow::publishToThread()
{
    // A thread is only started with an engine set, so m_engine needs no check here. The strips are
    // scaled because the thread works in device pixels.
    if (m_frameThread)
        m_frameThread->publish(m_scaledStrips.scaled(m_engine->motion(), m_frameThreadScale));
}

void TickerWindow::chooseFrameSource()
{
    // The thread paints the window's own pixels on X11: opaque (24-bit) or keyed (32-bit ARGB); the
    // painter finds out whether the server and the window allow it.
    const quintptr window = internalWinId();
    // internalWinId() does not create a native window and gives 0 until there is one, so frames
    // stay with Qt until then.
    const bool servable = m_engine && QGuiApplication::platformName() == QLatin1String("xcb") && window != 0;
    const bool shaped = wantsShape();
    const double scale = deviceScale();
    if (m_frameThread
        && (!servable || m_frameThreadWindow != window || m_frameThreadShaped != shaped || m_frameThreadScale != scale
            || m_frameThread->hasFailed())) {
        if (m_frameThread->hasFailed()) {
            qCWarning(framesLog) << "the frame thread cannot paint the window: frames go through Qt";
            // Remembered by window id, so a thread is not tried again for this window; a new
            // native window gets a new try.
            m_frameThreadFailedFor = m_frameThreadWindow;
        }
        endFrameThread();
        m_engine->setMaxCatchUpUs(TickerEngine::maxCatchUpUs);
        // startFrames does nothing while the timer is active, so the pending pull has to be
        // stopped before a Qt frame can be armed.
        m_frameTimer->stop();
        m_repaintDue = true;
        startFrames();
    }
    if (m_frameThread || !servable || m_frameThreadFailedFor == window)
        return;
    // The thread keeps these three for life. The check above compares them at each call and
    // replaces the thread when one has changed.
    m_frameThreadWindow = window;
    m_frameThreadShaped = shaped;
    m_frameThreadScale = scale;
    FrameThread::FrameObserver observer;
    if (m_frameObserver)
        observer = [tell = m_frameObserver](const FrameThread::SentFrame &frame) {
            tell(frame.momentUs, frame.leftPx, frame.strip);
        };
    // The painter factory captures the window id and shape by value, so it does not touch the
    // widget when the thread uses it.
    m_frameThread = std::make_unique<FrameThread>(
        m_context.clock,
        [window, shaped]() -> std::unique_ptr<FrameTarget> {
            std::unique_ptr<X11ShmPainter> painter = X11ShmPainter::connect({}, window);
            return shaped ? ShapedFrameTarget::wrap(std::move(painter)) : std::move(painter);
        },
        screen() ? screen()->refreshRate() : 0, std::move(observer));
    // Picture and motion are handed over before the thread is told to show, so its first frame has
    // both.
    m_frameThread->setPicture(picture(scale));
    publishToThread();
    m_frameThread->setShowing(isVisible());
    if (shaped)
        m_exposeRedirect = std::make_unique<X11ExposeRedirect>(
            window, [this] { return !windowHandle() || !windowHandle()->isExposed(); },
            [thread = m_frameThread.get()] { thread->repaintAll(); });
    m_engine->setMaxCatchUpUs(TickerEngine::maxCatchUpBehindFramesUs);
    // pullForThread compares this with the thread's own frame count, which belongs to the new
    // thread from here on.
    m_threadFramesSignalled = 0;
    qCInfo(framesLog).noquote() << "frame thread started"
                                << (shaped      ? QStringLiteral("(the window cut to the letters)")
                                    : isKeyed() ? QStringLiteral("(a see-through window)")
                                                : QString())
                                << (scale != 1 ? QStringLiteral("at %1 device pixels per pixel").arg(scale)
                                               : QString());
    m_frameTimer->stop();
    startFrames();
}

// True when a key colour is set but the window has no transparency to show it with: the window is
// then cut to the letters instead.
bool TickerWindow::wantsShape() const
{
    return colourKey().has_value() && !isKeyed() && !testAttribute(Qt::WA_TranslucentBackground);
}

void TickerWindow::endFrameThread()
{
    if (!m_frameThread)
        return;
    // The redirect holds a plain pointer to the thread, so it must go first.
    m_exposeRedirect.reset();
    m_frameThread.reset();
    qCInfo(framesLog) << "frame thread ended";
}

quint64 TickerWindow::threadFrames() const
{
    return m_frameThread ? m_frameThread->record().lastFrame().count : 0;
}

// Copied into the thread when one starts, so an observer set later is heard only from the next
// thread on. It gets the left edge in device pixels.
void TickerWindow::setFrameObserver(std::function<void(qint64 momentUs, int leftPx, const QImage &strip)> observer)
{
    m_frameObserver = std::move(observer);
}

int TickerWindow::paintedLeftPx() const
{
    // The thread records device pixels, callers want window pixels: -150 at scale 1.5 gives -100.
    // The Qt core already counts in window pixels.
    if (m_frameThread)
        return int(std::lround(m_frameThread->record().lastFrame().leftPx / m_frameThreadScale));
    return m_core.lastFrame().leftPx;
}

void TickerWindow::pullForThread()
{
    m_engine->advanceToUs(m_context.clock.monotonicUs(), pullPeriodUs);
    // Passes on a background or size that changed since the last pull.
    m_frameThread->setPicture(picture(m_frameThreadScale));
    const FrameThread::SentFrame sent = m_frameThread->record().lastFrame();
    // The thread may have sent several frames since the last pull; only the latest is signalled,
    // and none when the count has not moved.
    if (sent.count != m_threadFramesSignalled) {
        m_threadFramesSignalled = sent.count;
        emit stripPainted(sent.momentUs, paintedLeftPx());
    }
    // The timer stays idle after the loop ends; the engine's next signal starts it again through
    // startFrames.
    if (!m_engine->isLoopActive())
        return;
    // The next pull comes a moment after the next line is due, if sooner: the engine takes that line
    // (its icon, its protocol record, or, when it was not prepared ahead, its picture) as it comes.
    qint64 waitUs = pullPeriodUs;
    // The clock is read again, since advancing the engine may have taken time to render a line.
    const qint64 nowUs = m_context.clock.monotonicUs();
    // A line already overdue still waits lineChangePullUs, a distant one no longer than
    // pullPeriodUs. std::clamp needs the first not to exceed the second.
    if (const std::shared_ptr<const MotionTimeline> motion = m_engine->motion(); motion && motion->nextLineUs)
        waitUs = std::clamp(*motion->nextLineUs - nowUs + lineChangePullUs, lineChangePullUs, pullPeriodUs);
    m_frameTimer->startOnceInUs(waitUs);
}

void TickerWindow::showEvent(QShowEvent *event)
{
    OutputWindow::showEvent(event);
    m_repaintDue = true;
    if (m_frameThread)
        m_frameThread->setShowing(true);
    // The native window exists by now, so this is where a frame thread can first start.
    chooseFrameSource();
    startFrames();
}

void TickerWindow::hideEvent(QHideEvent *event)
{
    m_frameTimer->stop();
    m_core.pause();
    // The engine must not go on counting on pulls that no longer come; its own timer times the
    // iterations. The thread is kept and only told to stop showing.
    if (m_engine)
        m_engine->endPulls();
    if (m_frameThread)
        m_frameThread->setShowing(false);
    OutputWindow::hideEvent(event);
}

void TickerWindow::resizeEvent(QResizeEvent *event)
{
    KeyedOutputWindow::resizeEvent(event);
    m_repaintDue = true;
    // Given at once, not at the next pull, so the thread does not go on painting the old size.
    if (m_frameThread)
        m_frameThread->setPicture(picture(m_frameThreadScale));
}

void TickerWindow::frame()
{
    if (!m_engine) {
        m_timedFrame = false;
        return;
    }
    // Checked at each frame, so a changed scale or native window, or a failed thread, is noticed
    // here. The rest of the frame follows the source chosen.
    chooseFrameSource();
    if (m_frameThread) {
        m_timedFrame = false;
        pullForThread();
        return;
    }
    // While this is set, startFrames arms nothing and paintEvent sends no signal. The guard clears
    // both flags on an exception too.
    m_inFrame = true;
    const auto frameDone = qScopeGuard([this] { m_inFrame = m_timedFrame = false; });
    // The engine runs the iterations due by the refresh the frame is for; the core places the strip
    // for the refresh the frame then meets (a line prepared at once takes a while).
    m_engine->advanceToUs(m_core.frameMomentUs(m_context.clock.monotonicUs(), m_timedFrame));
    const std::shared_ptr<const MotionTimeline> motion = m_engine->motion();
    const quint64 before = m_core.lastFrame().count;
    // The repaint request is taken after the engine has advanced, so a strip that changed during
    // this very frame is repainted in full by it.
    m_core.step(*m_qtTarget, motion ? *motion : MotionTimeline{}, picture(1), std::exchange(m_repaintDue, false),
                m_timedFrame);
    // A step may send nothing; only a changed count is signalled as a painted frame.
    if (const FrameCore::SentFrame sent = m_core.lastFrame(); sent.count != before)
        emit stripPainted(sent.momentUs, sent.leftPx);
    if (m_engine->isLoopActive())
        armNextFrame();
}

void TickerWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Source mode replaces pixels together with their alpha. Blending would leave old letters
    // visible under the transparent parts of a keyed strip.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QRegion background = event->region();
    // What the last frame sent: the Qt target's picture, or the thread's (an expose between its frames).
    QImage strip = m_qtTarget->strip();
    QPoint at = m_qtTarget->at();
    qint64 momentUs = m_core.lastFrame().momentUs;
    if (m_frameThread) {
        const FrameThread::SentFrame sent = m_frameThread->record().lastFrame();
        momentUs = sent.momentUs;
        strip = sent.strip;
        at = QPoint(paintedLeftPx(), stripTopPx);
        if (m_frameThreadScale != 1 && !strip.isNull())
            strip.setDevicePixelRatio(m_frameThreadScale);
    }
    const QRect onWindow = QRect(at, strip.deviceIndependentSize().toSize()) & rect() & event->rect();
    if (!onWindow.isEmpty()) {
        // The source rectangle is in image pixels: with the strip at -100 and scale 1.5, the
        // window's left edge shows the image from pixel 150 on.
        painter.drawImage(onWindow, strip,
                          QRectF(QPointF(onWindow.topLeft() - at) * strip.devicePixelRatio(),
                                 QSizeF(onWindow.size()) * strip.devicePixelRatio()));
        // Each pixel is painted once: the background fills only what the strip did not cover, so
        // the letters do not flicker.
        background -= onWindow;
    }
    paintBackground(painter, background);
    // A frame's own paint is told when the frame is done.
    if (!m_inFrame)
        emit stripPainted(momentUs, at.x());
}

} // namespace kadrel
