#include "ticker_window.h"

#include "settings/keys.h"
#include "common/clock.h"
#include "common/colour.h"
#include "common/context.h"
#include "common/error.h"
#include "platform/x11_shm_painter.h"
#include "settings/fields.h"
#include "line_renderer.h"
#include "ticker/clock_face_window.h"
#include "ticker/clock_routine.h"
#include "ticker/icon_window.h"
#include "ticker_engine.h"
#include "ticker_font.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace kadrel {

namespace {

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
         .leftOrigin = nullptr},
        parent),
      m_context(context), m_clockRoutine(clockRoutine), m_hooks(std::move(hooks)),
      m_onTopTimer(context.clock.createTimer(QString::fromLatin1(key::OnTopTimer.name()))),
      m_frameTimer(context.clock.createTimer(QStringLiteral("TickerFrame")))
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
}

TickerWindow::~TickerWindow() = default;

void TickerWindow::setEngine(TickerEngine &engine)
{
    m_engine = &engine;
    connect(&engine, &TickerEngine::stripChanged, this, [this] { prepareStrip(); });
    connect(&engine, &TickerEngine::moved, this, [this] { startFrames(); });
    connect(&engine, &TickerEngine::loopActiveChanged, this, [this] { startFrames(); });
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
        m_nextFrameUs = m_context.clock.monotonicUs();
        armNextFrame();
    }
}

qint64 TickerWindow::framePeriodUs() const
{
    // A screen that reports no sensible rate gets the usual 60 Hz.
    const double hz = screen() ? screen()->refreshRate() : 0;
    return qint64(std::lround(1e6 / (hz >= 20 && hz <= 500 ? hz : 60.0)));
}

void TickerWindow::armNextFrame()
{
    // Frames follow the display's refresh, woken to the microsecond; refreshes that went by while a
    // frame came late are skipped, not made up by a burst of frames.
    const qint64 periodUs = framePeriodUs();
    const qint64 nowUs = m_context.clock.monotonicUs();
    m_nextFrameUs += periodUs;
    if (m_nextFrameUs <= nowUs)
        m_nextFrameUs += (nowUs - m_nextFrameUs) / periodUs * periodUs + periodUs;
    m_frameTimer->startOnceInUs(m_nextFrameUs - nowUs);
}

void TickerWindow::showEvent(QShowEvent *event)
{
    OutputWindow::showEvent(event);
    m_repaintDue = true;
    startFrames();
}

void TickerWindow::hideEvent(QHideEvent *event)
{
    m_frameTimer->stop();
    OutputWindow::hideEvent(event);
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
    const qint64 limitUs = m_nextFrameUs + framePeriodUs();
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
        else if (!paintStraight(changed))
            repaint(changed);
    }
    // A paint placed for a later refresh moves the frames' grid on with it.
    m_nextFrameUs = std::max(m_nextFrameUs, m_frameUs);
    if (m_engine->isLoopActive())
        armNextFrame();
}

qint64 TickerWindow::frameMomentUs(qint64 nowUs) const
{
    // The refresh the frame was timed for, or, for a frame that comes more than half a period after
    // it, the refresh nearest to it; a frame asked for outside the frame timer shows its own moment.
    if (!m_timedFrame)
        return nowUs;
    const qint64 periodUs = framePeriodUs();
    const qint64 lateUs = nowUs - m_nextFrameUs;
    if (lateUs <= periodUs / 2)
        return m_nextFrameUs;
    return m_nextFrameUs + (lateUs + periodUs / 2) / periodUs * periodUs;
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

bool TickerWindow::paintStraight(const QRect &area)
{
    // An opaque window on X11 at one device pixel per pixel: the frame goes to the X server through
    // buffers of its own; anything else, and a window the server cannot serve so, paints through Qt.
    if (testAttribute(Qt::WA_TranslucentBackground) || m_strip.format() != QImage::Format_RGB32
        || devicePixelRatioF() != 1.0)
        return false;
    const quintptr window = internalWinId();
    if (window == 0)
        return false;
    if (!m_shmPainter || m_shmPainter->windowId() != window) {
        m_shmPainter.reset();
        if (m_shmPainterTriedFor == window)
            return false;
        m_shmPainterTriedFor = window;
        m_shmPainter = X11ShmPainter::create(window);
        if (!m_shmPainter)
            return false;
    }
    // The buffer first (it may wait for the X server), then the place for the refresh the frame meets.
    if (!m_shmPainter->prepare(size())) {
        m_shmPainter.reset();
        return false;
    }
    placeStripForPaint();
    m_shmPainter->paint(area, m_strip, QPoint(m_paintedLeftPx, stripTopPx), background().rgb());
    emit stripPainted(m_frameUs, m_paintedLeftPx);
    return true;
}

void TickerWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QRegion background = event->region();
    if (m_engine && !m_strip.isNull()) {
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
