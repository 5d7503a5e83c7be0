#pragma once

// What the control panel needs of the clock routine (the clock text and the
// clock window's redraw). The clock routine's owner implements it.

#include <QString>

namespace kadrel {

class PanelClock {
public:
    virtual ~PanelClock() = default;
    virtual void setClockText(const QString &text) = 0;
    // Clock refresh counter := 59, then one run of the clock routine: the
    // clock window shows the new text at once.
    virtual void redrawNow() = 0;
};

} // namespace kadrel
