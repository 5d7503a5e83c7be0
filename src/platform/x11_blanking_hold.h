#pragma once

// The X server's own blanking held off through the program's X connection: the
// screen saver suspended (MIT-SCREEN-SAVER Suspend, which the server lifts by
// itself when the connection closes, in a crash too) and DPMS switched off.
// DPMS is a setting of the server, not of a connection, so a mark on the root
// window remembers that the program switched it off: release() switches it
// back on, and a program that died holding it leaves the mark for the next
// start, whose restoreLeftOver() switches it back on.
// UI thread only; on another platform than xcb every call does nothing.

namespace kadrel {

class X11BlankingHold {
public:
    X11BlankingHold() = default;
    ~X11BlankingHold() { release(); }
    X11BlankingHold(const X11BlankingHold &) = delete;
    X11BlankingHold &operator=(const X11BlankingHold &) = delete;

    // DPMS switched back on where a program that died had switched it off.
    static void restoreLeftOver();
    // False where the server has neither extension.
    bool hold();
    void release();
    bool isHeld() const { return m_suspended || m_dpmsSwitchedOff; }

private:
    bool m_suspended = false;
    bool m_dpmsSwitchedOff = false;
};

} // namespace kadrel
