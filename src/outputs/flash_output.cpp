/*
 * Turns start and stop requests into calls on the Flash window. A request with a plan line plays
 * the movie of its media slot, and one without plays the movie named in the settings. Both ways
 * check for the player first, then set the movie, show the window and play. The window reports a
 * failed movie later by signal, and a flag kept from the latest start decides whether the operator
 * hears of it.
 */
#include "flash_output.h"

#include "settings/keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "flash_window.h"
#include "media_slots.h"
#include "output_texts.h"

#include <QLoggingCategory>

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(webLog)

FlashOutput::FlashOutput(Context &context, FlashWindow &window) : m_context(context), m_window(window)
{
    // A movie started by hand that the player cannot play is a failure of the
    // manual play; one from the plan is only logged (the screen runs unattended).
    QObject::connect(&m_window, &FlashWindow::movieFailed, &m_window, [this](const QString &, const QString &) {
        if (m_manual)
            m_context.notifier.message(text::FlashComponentsMissing);
    });
}

void FlashOutput::start(const OutputStart &request)
{
    if (request.planLine.isEmpty())
        manualPlay(Order::MoveLast);
    else
        startf(request.slotText);
}

void FlashOutput::stop(Hold)
{
    // Either hold code pauses the movie and hides the window; the next start sets its movie anew.
    flashStop();
}

bool FlashOutput::reportMissingPlayer()
{
    if (m_window.hasPlayer())
        return false;
    m_context.notifier.message(text::FlashComponentsMissing);
    return true;
}

void FlashOutput::moveToRectangle()
{
    const Fields &fields = m_context.fields;
    // The order is left, width, top, height.
    m_window.moveflashwindow(fields.number(key::FlashLeftPx), fields.number(key::FlashWidthPx),
                             fields.number(key::FlashTopPx), fields.number(key::FlashHeightPx));
}

void FlashOutput::startf(const QString &slotText)
{
    const QString path = mediaSlotPath(m_context.fields, slotText);
    if (reportMissingPlayer())
        return;
    // Set before the movie, since a failure reported later is judged by this flag.
    m_manual = false;
    m_window.setMovie(path);
    moveToRectangle();
    m_window.showAndRaise();
    m_window.play();
}

void FlashOutput::manualPlay(Order order)
{
    if (reportMissingPlayer())
        return;
    try {
        m_manual = true;
        // With MoveFirst the window appears already in its rectangle; with MoveLast it appears
        // where it was and then moves.
        if (order == Order::MoveFirst)
            moveToRectangle();
        m_window.setMovie(m_context.fields.text(key::FlashManualMovie));
        m_window.showAndRaise();
        m_window.play();
        if (order == Order::MoveLast)
            moveToRectangle();
    } catch (const std::exception &e) {
        qCWarning(webLog).noquote() << "manual flash play failed:" << QString::fromUtf8(e.what());
        m_context.notifier.message(text::FlashComponentsMissing);
    }
}

void FlashOutput::flashStop()
{
    m_window.stop();
    m_window.hide();
}

} // namespace kadrel
