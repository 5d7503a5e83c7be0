#pragma once

#include "panel/panel_clock.h"

namespace kadrel {

class ClockRoutine;

// The control panel's view of the clock routine.
class PanelClockRoutine : public PanelClock {
public:
    explicit PanelClockRoutine(ClockRoutine &routine) : m_routine(routine) {}
    void setClockText(const QString &text) override;
    void redrawNow() override;

private:
    ClockRoutine &m_routine;
};

} // namespace kadrel
