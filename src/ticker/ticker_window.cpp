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
      m_lateFramesLog(context.clock.createTimer(QStringLiteral("TickerLateFrames")))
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

    m_frameTimer->setSingleShot(true);
    m_frameTimer->setCallback([this] {
        m_timedFrame = true;
        frame();
    });
    connect(this, &KeyedOutputWindow::colourKeyChanged, this, [this] { applyKeyToStrip(); });
    m_lateFramesLog->setCallback([this] { logLateFrames(); });
    m_lateFramesLog->start(60000);
}

TickerWindow::~TickerWindow()
{
    endFrameThread();
}

void TickerWindow::setEngine(TickerEngine &engine)
{
    m_engine = &engine;
    connect(&engine, &TickerEngine::stripChanged, this, [this] { prepareStrip(); });
    connect(&engine, &TickerEngine::moved, this, [this] { startFrames(); });
    connect(&engine, &TickerEngine::loopActiveChanged, this, [this] { startFrames(); });
    connect(&engine, &TickerEngine::motionChanged, this, [this] {
        if (m_frameThread)
            m_frameThread->publish(m_engine->motion());
    });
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
    Fields &fields = m_context.fields;
    call(m_hooks.hideMainWindow);
    call(m_hooks.showPanel);

    // A first height that fits the base font; every line then sets its own.
    setTickerHeight(LineRenderer::textHeight(tickerfont::baseFont(fields)) + 5);
    setBackground(tickerfont::backgroundColour(fields));

    placeFromSettings();
    raise();

    std::optional<QColor> key;
    if (fields.isOn(key::TickerTransparent))
        key = background();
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

LateFrameCount TickerWindow::lateFramesLastHour() const
{
    const LateFrameCount painted = m_lateFrames.lastHour(m_context.clock.monotonicUs());
    const LateFrameCount sent = m_frameThread ? m_frameThread->lateFramesLastHour() : LateFrameCount{};
    return {painted.missedRefreshes + sent.missedRefreshes, std::max(painted.worstIntervalUs, sent.worstIntervalUs)};
}

void TickerWindow::logLateFrames()
{
    LateFrameCount late = m_lateFrames.take();
    if (m_frameThread) {
        const LateFrameCount sent = m_frameThread->takeLateFrames();
        late = {late.missedRefreshes + sent.missedRefreshes, std::max(late.worstIntervalUs, sent.worstIntervalUs)};
    }
    if (late.missedRefreshes > 0)
        qCWarning(framesLog).noquote() << QStringLiteral("the string missed %1 refreshes in the last minute; the "
                                                         "longest interval between two frames was %2 ms")
                                              .arg(late.missedRefreshes)
                                              .arg(double(late.worstIntervalUs) / 1000.0, 0, 'f', 1);
}

std::optional<qint64> TickerWindow::lineShownAtUs(quint64 line) const
{
    return m_frameThread ? m_frameThread->lineShownAtUs(line) : std::nullopt;
}

void TickerWindow::applySettings()
{
    const Fields &fields = m_context.fields;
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
    if (!m_engine || !m_engine->isRunning())
        return;
    if (m_clock && m_context.fields.isOn(key::ClockVisible))
        m_clock->showAndRaise();
    showAndRaise();
}

// ---- Closing

void TickerWindow::closeEvent(QCloseEvent *event)
{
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

void TickerWindow::prepareStrip()
{
    m_strip = m_engine ? m_engine->stripForPainting() : QImage();
    m_repaintDue = true;
    startFrames();
}

void TickerWindow::startFrames()
{
    // Within a frame the engine's signals find the timer idle: the frame arms the next one itself.
    if (isVisible() && !m_inFrame && !m_frameTimer->isActive()) {
        if (m_frameThread) {
            m_frameTimer->startOnceInUs(pullPeriodUs);
            return;
        }
        m_pacer.setRefreshRate(screen() ? screen()->refreshRate() : 0);
        m_pacer.anchor(m_context.clock.monotonicUs() + m_pacer.periodUs());
        m_lateFrames.pause();
        armNextFrame();
    }
}

void TickerWindow::armNextFrame()
{
    m_frameTimer->startOnceInUs(m_pacer.dueUs() - m_context.clock.monotonicUs());
}

void TickerWindow::chooseFrameSource()
{
    // The thread's frames are whole opaque pictures at one device pixel per pixel on X11.
    const quintptr window = internalWinId();
    const bool servable = m_engine && !isKeyed() && !testAttribute(Qt::WA_TranslucentBackground)
                          && devicePixelRatioF() == 1.0 && QGuiApplication::platformName() == QLatin1String("xcb")
                          && window != 0;
    const bool shaped = wantsShape();
    if (m_frameThread
        && (!servable || m_frameThreadWindow != window || m_frameThreadShaped != shaped
            || m_frameThread->hasFailed())) {
        if (m_frameThread->hasFailed()) {
            qCWarning(framesLog) << "the frame thread cannot paint the window: frames go through Qt";
            m_frameThreadFailedFor = m_frameThreadWindow;
        }
        endFrameThread();
        m_engine->setMaxCatchUpUs(TickerEngine::maxCatchUpUs);
        m_frameTimer->stop();
        startFrames();
    }
    if (m_frameThread || !servable || m_frameThreadFailedFor == window)
        return;
    m_frameThreadWindow = window;
    m_frameThreadShaped = shaped;
    FrameThread::FrameObserver observer;
    if (m_frameObserver)
        observer = [tell = m_frameObserver](const FrameThread::SentFrame &frame) {
            tell(frame.momentUs, frame.leftPx, frame.strip);
        };
    m_frameThread = std::make_unique<FrameThread>(
        m_context.clock,
        [window, shaped]() -> std::unique_ptr<FrameTarget> {
            std::unique_ptr<X11ShmPainter> painter = X11ShmPainter::connect({}, window);
            return shaped ? ShapedFrameTarget::wrap(std::move(painter)) : std::move(painter);
        },
        screen() ? screen()->refreshRate() : 0, std::move(observer));
    m_frameThread->setPicture(size(), background().rgb(), stripTopPx);
    m_frameThread->publish(m_engine->motion());
    m_frameThread->setShowing(isVisible());
    if (shaped)
        m_exposeRedirect = std::make_unique<X11ExposeRedirect>(
            window, [this] { return !windowHandle() || !windowHandle()->isExposed(); },
            [thread = m_frameThread.get()] { thread->repaintAll(); });
    m_engine->setMaxCatchUpUs(TickerEngine::maxCatchUpBehindFramesUs);
    m_threadFramesSignalled = 0;
    qCInfo(framesLog) << "frame thread started" << (shaped ? "(the window cut to the letters)" : "");
    m_frameTimer->stop();
    startFrames();
}

bool TickerWindow::wantsShape() const
{
    return colourKey().has_value() && !isKeyed() && !testAttribute(Qt::WA_TranslucentBackground);
}

void TickerWindow::endFrameThread()
{
    if (!m_frameThread)
        return;
    m_exposeRedirect.reset();
    m_frameThread.reset();
    qCInfo(framesLog) << "frame thread ended";
}

quint64 TickerWindow::threadFrames() const
{
    return m_frameThread ? m_frameThread->lastFrame().count : 0;
}

void TickerWindow::setFrameObserver(std::function<void(qint64 momentUs, int leftPx, const QImage &strip)> observer)
{
    m_frameObserver = std::move(observer);
}

int TickerWindow::paintedLeftPx() const
{
    return m_frameThread ? m_frameThread->lastFrame().leftPx : m_paintedLeftPx;
}

void TickerWindow::pullForThread()
{
    m_engine->advanceToUs(m_context.clock.monotonicUs(), pullPeriodUs);
    m_frameThread->setPicture(size(), background().rgb(), stripTopPx);
    const FrameThread::SentFrame sent = m_frameThread->lastFrame();
    if (sent.count != m_threadFramesSignalled) {
        m_threadFramesSignalled = sent.count;
        m_paintedLeftPx = sent.leftPx;
        emit stripPainted(sent.momentUs, sent.leftPx);
    }
    if (!m_engine->isLoopActive())
        return;
    // The next pull comes a moment after the next line is due, if sooner: the engine takes that line
    // (its icon, its protocol record, or, when it was not prepared ahead, its picture) as it comes.
    qint64 waitUs = pullPeriodUs;
    const qint64 nowUs = m_context.clock.monotonicUs();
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
    chooseFrameSource();
    startFrames();
}

void TickerWindow::hideEvent(QHideEvent *event)
{
    m_frameTimer->stop();
    if (m_engine)
        m_engine->endPulls();
    if (m_frameThread)
        m_frameThread->setShowing(false);
    OutputWindow::hideEvent(event);
}

void TickerWindow::resizeEvent(QResizeEvent *event)
{
    KeyedOutputWindow::resizeEvent(event);
    if (m_frameThread)
        m_frameThread->setPicture(size(), background().rgb(), stripTopPx);
}

void TickerWindow::frame()
{
    if (!m_engine) {
        m_timedFrame = false;
        return;
    }
    // The position belongs to the moment this frame is seen: the display's refresh it was timed
    // for. A frame placed by the moment it happens to be painted would carry the timer's jitter
    // into its step on a display that shows every frame a whole refresh apart.
    chooseFrameSource();
    if (m_frameThread) {
        m_timedFrame = false;
        pullForThread();
        return;
    }
    m_inFrame = true;
    const auto frameDone = qScopeGuard([this] { m_inFrame = m_timedFrame = false; });
    const qint64 nowUs = m_context.clock.monotonicUs();
    m_nextFrameUs = frameMomentUs(nowUs);
    m_engine->advanceToUs(m_nextFrameUs);
    // A line prepared at once takes a while: the picture then shows a refresh after it.
    if (const qint64 afterUs = m_context.clock.monotonicUs(); afterUs - nowUs >= 1000) {
        m_nextFrameUs = frameMomentUs(afterUs);
        m_engine->advanceToUs(m_nextFrameUs);
    }
    const int left = leftAtUs(m_nextFrameUs);
    const int paintedLeftPx = m_paintedLeftPx;
    // The picture is drawn a moment after the clock was read (the X server may still be taking the
    // last one): a paint that comes so late that it misses this refresh is placed for the one it
    // meets, at most a frame period on; the repainted rows reach that far.
    const qint64 limitUs = m_nextFrameUs + m_pacer.periodUs();
    const int limitLeft = leftAtUs(limitUs);
    m_frameUs = m_nextFrameUs;
    m_frameLimitUs = limitUs;
    m_frameLeftPx = left;
    // Painted now, not at the next pass of the event loop, so the position is the one of this moment;
    // only where the line was or now is (one rectangle: both lie on the strip's rows).
    if (m_repaintDue) {
        m_repaintDue = false;
        repaint();
    } else if (left != paintedLeftPx) {
        const QRect changed = stripOnWindow(paintedLeftPx) | stripOnWindow(left) | stripOnWindow(limitLeft);
        if (changed.isEmpty())
            m_paintedLeftPx = left;
        else
            repaint(changed);
    }
    // A paint placed for a later refresh moves the frames' grid on with it.
    const qint64 doneUs = m_context.clock.monotonicUs();
    m_pacer.frameSent(std::max(m_nextFrameUs, m_frameUs), doneUs);
    if (m_timedFrame)
        m_lateFrames.frame(doneUs, m_pacer.periodUs());
    if (m_engine->isLoopActive())
        armNextFrame();
}

qint64 TickerWindow::frameMomentUs(qint64 nowUs) const
{
    // The refresh the frame was timed for, or, for a frame that comes more than half a period after
    // it, the refresh nearest to it; a frame asked for outside the frame timer shows its own moment.
    if (!m_timedFrame)
        return nowUs;
    return m_pacer.frameMomentUs(nowUs);
}

int TickerWindow::leftAtUs(qint64 monotonicUs) const
{
    // Far outside the window a line paints nothing wherever it stands.
    return int(std::lround(std::clamp(m_engine->stripLeftAtUs(monotonicUs), -double(1 << 30), double(1 << 30))));
}

QRect TickerWindow::stripOnWindow(int leftPx) const
{
    if (m_strip.isNull())
        return {};
    return QRect(QPoint(leftPx, stripTopPx), m_strip.size()) & rect();
}

void TickerWindow::placeStripForPaint()
{
    if (m_inFrame) {
        m_frameUs = std::min(frameMomentUs(m_context.clock.monotonicUs()), m_frameLimitUs);
        m_frameLeftPx = leftAtUs(m_frameUs);
    }
    m_paintedLeftPx = m_frameLeftPx;
}

void TickerWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QRegion background = event->region();
    if (m_frameThread) {
        // An expose between the thread's frames shows what the thread last sent.
        const FrameThread::SentFrame sent = m_frameThread->lastFrame();
        const QRect onWindow = QRect(QPoint(sent.leftPx, stripTopPx), sent.strip.size()) & rect() & event->rect();
        if (!onWindow.isEmpty()) {
            painter.drawImage(onWindow.topLeft(), sent.strip, onWindow.translated(-sent.leftPx, -stripTopPx));
            background -= onWindow;
        }
        emit stripPainted(sent.momentUs, sent.leftPx);
    } else if (m_engine && !m_strip.isNull()) {
        placeStripForPaint();
        const QRect onWindow = stripOnWindow(m_paintedLeftPx) & event->rect();
        if (!onWindow.isEmpty()) {
            painter.drawImage(onWindow.topLeft(), m_strip, onWindow.translated(-m_paintedLeftPx, -stripTopPx));
            background -= onWindow;
        }
        emit stripPainted(m_frameUs, m_paintedLeftPx);
    }
    paintBackground(painter, background);
}

} // namespace kadrel
