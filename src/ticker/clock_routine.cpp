/*
 * Keeps the current time field up to date, checks for the daily power-off and redraws the clock
 * face when it is due. Ticks and the panel's buttons both go through run(), which compares the
 * refresh counter and the last drawn minute to decide whether to call redraw(). redraw() builds
 * the caption, size and image from the fields, stores the face and emits faceChanged for whoever
 * displays it. Font changes only alter the stored font and the size field; they show at the next
 * redraw.
 */
#include "clock_routine.h"

#include "settings/keys.h"
#include "common/clock.h"
#include "common/colour.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "ticker/line_renderer.h"
#include "ticker/ticker_font.h"

#include <QPainter>

#include <algorithm>

namespace kadrel {

namespace {

QString minuteOf(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("hh:mm"));
}

constexpr int labelExtraHeightPx = 5;
constexpr int windowExtraWidthPx = 20;
// The widest window X can place; a letter gap does not make the window wider.
constexpr qint64 maxWindowWidthPx = 32767;

} // namespace

ClockRoutine::ClockRoutine(Context &context, PowerControl &power, QObject *parent)
    : QObject(parent), m_context(context), m_powerOff(context.fields, power),
      m_timer(context.clock.createTimer(QString::fromLatin1(key::ClockTimer.name()))),
      m_drawnMinute(minuteOf(context.clock.now()))
{
    try {
        applyClockFont();
    } catch (const Error &) {
        // Applying the settings at start sets it again and reports a bad field.
    }
    // The callback is in place before the timer starts, so the first tick already finds it.
    m_timer->setCallback([this] { run(); });
    m_timer->start(periodMs);
}

ClockRoutine::~ClockRoutine() = default;

void ClockRoutine::run()
{
    const QDateTime now = m_context.clock.now();
    m_context.fields.setText(key::CurrentTime, now.toString(QStringLiteral("hh:mm:ss")));

    // Stands before the early return below, so the check is made on every run, not only when the
    // face is redrawn.
    m_powerOff.check(now);

    // With the face drawn at 10:04 and the counter at 12, a tick at 10:04:30 only raises the
    // counter to 13; a tick at 10:05:00 redraws whatever the counter says.
    if (m_refreshCounter != redrawCount && minuteOf(now) == m_drawnMinute) {
        m_refreshCounter += 1;
        return;
    }
    try {
        redraw(now);
    } catch (const Error &error) {
        // The counter stays at 59: the error repeats every second until the field is corrected.
        m_context.notifier.error(error.text());
        // The drawn minute is unchanged too, so a redraw caused by a new minute is also tried
        // again at the next tick.
        return;
    }
    m_refreshCounter = 0;
}

void ClockRoutine::showClockText(const QString &text)
{
    m_clockText = text;
    m_context.fields.setCaption(key::ClockLabel, minuteOf(m_context.clock.now()) + u' ' + m_clockText);
    // Setting the counter to 59 first makes the run() below draw now, even within the minute
    // already shown.
    requestRedraw();
    run();
}

QString ClockRoutine::labelCaption() const
{
    return m_context.fields.caption(key::ClockLabel);
}

QSize ClockRoutine::labelSize() const
{
    const QString caption = labelCaption();
    LineStyle style;
    style.font = m_clockFont;
    // The limit is applied in 64 bits, before the cast, so a very long caption cannot overflow
    // int.
    return QSize(int(std::min<qint64>(LineRenderer::prefixWidth(caption, caption.size(), style), maxWindowWidthPx)),
                 LineRenderer::textHeight(m_clockFont));
}

void ClockRoutine::redraw(const QDateTime &now)
{
    Fields &fields = m_context.fields;
    const QString caption = minuteOf(now) + u' ' + m_clockText;
    fields.setCaption(key::ClockLabel, caption);

    const QSize label = labelSize();
    const int letterGapPx = fields.number(key::LetterGapPx);
    // A gap of 2, a caption of 8 characters and a label 60 px wide give 16 + 60 + 20 = 96 px. A
    // negative gap could take the sum below 1, hence the lower bound that keeps the image valid.
    const qint64 widthPx = qint64(letterGapPx) * caption.size() + label.width() + windowExtraWidthPx;
    const QSize window(int(std::clamp<qint64>(widthPx, 1, maxWindowWidthPx)), label.height() + labelExtraHeightPx);

    LineStyle style;
    style.font = m_clockFont;
    style.font.setPointSize(std::max(1, fields.integer(key::ClockFontSizePt)));
    style.colour = m_clockColour;
    style.background = tickerfont::backgroundColour(fields);
    style.letterGapPx = letterGapPx;
    if (fields.number(key::OutlineWidthPx) >= 1) {
        style.outlineWidthPx = fields.number(key::OutlineWidthPx);
        style.outlineColour = fields.colour(key::OutlineColour);
    }
    // All fields have been read by now, so a bad one throws before the font or the face changes
    // and the old face stays whole.
    m_clockFont = style.font;

    const RenderedLine line = LineRenderer::render(caption, style, window.width());
    QImage image(window, QImage::Format_RGB32);
    image.fill(style.background);
    // The temporary painter ends with this statement, so nothing is painting on the image when it
    // is moved into the face.
    QPainter(&image).drawImage(0, 0, line.image);
    m_face = ClockFace{std::move(image), window};
    m_drawnMinute = minuteOf(now);
    // Emitted last, because receivers read face() while the signal is being delivered.
    emit faceChanged();
}

int ClockRoutine::reducedSizePt() const
{
    // May be zero or negative, as 12 - 14 = -2. Callers raise the font's size to at least 1, as Qt
    // requires, but the size field shows the raw result.
    return m_context.fields.integer(key::FontSizePt) - m_context.fields.integer(key::ClockFontReductionPt);
}

void ClockRoutine::applyClockFont()
{
    // Works on a local font and assigns the members last, so a field that throws leaves both font
    // and colour as they were.
    QFont font = tickerfont::baseFont(m_context.fields);
    font.setPointSize(std::max(1, reducedSizePt()));
    m_clockColour = tickerfont::baseColour(m_context.fields);
    m_clockFont = font;
}

void ClockRoutine::fontChosen()
{
    try {
        applyClockFont();
        m_context.fields.setText(key::ClockFontSizePt, QString::number(reducedSizePt()));
    } catch (const Error &error) {
        m_context.notifier.error(error.text());
    }
}

void ClockRoutine::recomputeClockFontSize()
{
    try {
        // Computed before anything is changed, so a non-numeric field leaves the font and the
        // shown size alone.
        const int sizePt = reducedSizePt();
        m_clockFont.setPointSize(std::max(1, sizePt));
        m_context.fields.setText(key::ClockFontSizePt, QString::number(sizePt));
    } catch (const Error &error) {
        m_context.notifier.error(error.text());
    }
}

} // namespace kadrel
