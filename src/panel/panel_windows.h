#pragma once

// The windows the control panel's operations show, hide and raise. The
// panel's window implements it; the logic never touches a widget.

namespace kadrel {

class PanelWindows {
public:
    virtual ~PanelWindows() = default;
    virtual void showClockWindow() = 0;
    virtual void hideClockWindow() = 0;
    virtual void raiseClockWindow() = 0;  // shown and in front
    virtual void raiseStringWindow() = 0; // shown and in front
    // Main window at (left, top), restored, behind the other windows, on its
    // dispatcher page.
    virtual void openDispatcherPage(int top, int left) = 0;
};

} // namespace kadrel
