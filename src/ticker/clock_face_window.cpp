/*
 * Shows the clock routine's face in a window of its own. Each faceChanged resizes the window and
 * stores an image prepared for painting, which paintEvent then copies over the background. The
 * left edge is worked out from the ticker window's position when the window is shown.
 */
#include "clock_face_window.h"

#include "settings/keys.h"
#include "clock_routine.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"

#include <QPainter>
#include <QPaintEvent>

namespace kadrel {

ClockFaceWindow::ClockFaceWindow(Context &context, ClockRoutine &routine, const QWidget &ticker, QWidget *parent)
    : KeyedOutputWindow(
        context.fields,
        {.caption = QStringLiteral("Tiv clock"),
         .borderOnName = QStringLiteral("N1"),
         .borderOffName = QStringLiteral("N2"),
         .rectangle = {.top = key::ClockTopPx, .left = key::ClockLeftFromTickerPx, .width = {}, .height = {}},
         .leftOrigin = &ticker,
         .stacking = context.stacking},
        parent),
      m_context(context), m_routine(routine), m_ticker(ticker)
{
    setObjectName(QStringLiteral("Tclockfor"));
    setGeometry(654, 321, 307, 90);
    connect(&m_routine, &ClockRoutine::faceChanged, this, [this] {
        resize(m_routine.face().windowSize);
        takeFace();
    });
    connect(this, &KeyedOutputWindow::colourKeyChanged, this, [this] { takeFace(); });
    // Picks up a face drawn before the connection above existed; until there is one, the image is
    // null and paintEvent draws the background alone.
    takeFace();
}

void ClockFaceWindow::takeFace()
{
    m_prepared = forPainting(m_routine.face().image);
    update();
}

void ClockFaceWindow::applyLeft()
{
    // With 40 in the field and the ticker at x = 100, the window's left is 140.
    setLeft(m_context.fields.integer(key::ClockLeftFromTickerPx) + m_ticker.geometry().x());
}

void ClockFaceWindow::showEvent(QShowEvent *event)
{
    // A show that belongs to recreating the window leaves its place alone. Otherwise a bad field
    // is reported and the window still appears, without a new left.
    if (!isRecreating()) {
        try {
            applyLeft();
        } catch (const Error &error) {
            m_context.notifier.error(error.text());
        }
    }
    OutputWindow::showEvent(event);
}

void ClockFaceWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintBackground(painter, event->region());
    if (!m_prepared.isNull()) {
        // Source mode replaces the pixels beneath, alpha included, instead of blending with the
        // background just painted.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, faceTopPx, m_prepared);
    }
}

} // namespace kadrel
