/*
 * Forwards clock text to the clock routine and turns a redraw request into an immediate run.
 */
#include "panel_clock_routine.h"

#include "ticker/clock_routine.h"

namespace kadrel {

void PanelClockRoutine::setClockText(const QString &text)
{
    m_routine.setClockText(text);
}

void PanelClockRoutine::redrawNow()
{
    m_routine.requestRedraw();
    m_routine.run();
}

} // namespace kadrel
