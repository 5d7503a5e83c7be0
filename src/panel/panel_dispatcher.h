#pragma once

// What the control panel drives in the dispatcher. PanelDispatcherLink
// implements it over the dispatcher; tests use a recorder.

#include <QString>

namespace kadrel {

class PanelDispatcher {
public:
    virtual ~PanelDispatcher() = default;

    // The panel's start button key::panel::DispatcherStartButton: reports its
    // own failures with the panel's texts.
    virtual void start() = 0;
    virtual void stop() = 0;      // the stop button key::panel::DispatcherStopButton
    virtual void dispstart() = 0; // plan reload and re-arm
    // "off", "armed", "starting", "waiting" (for a plan update) or "stalled".
    virtual QString stateName() const = 0;
    // The plan line the armed start will run; empty unless armed.
    virtual QString nextStartLine() const = 0;
};

} // namespace kadrel
