#pragma once

// The running string's windows above every other top-level window of the X
// server, with or without a window manager.
//
// The program's own output windows are stacked right below the string before
// they are mapped and each time they come to the front (stackBelowString: a
// request on the caller's connection, no reply awaited), so no frame ever
// shows one over the string. A window of another program (the external
// player, the slide show's office) cannot be stacked before its map: a thread
// with a connection of its own watches the root's children and, as soon as a
// shown window stands above one of the string's, raises the string's windows.
// Under a window manager the string's windows live in its "above" layer and
// new windows map below them; the raise is then a request the manager answers
// by its own rules (a full-screen window it keeps on top stays there).
//
// Off X11, or when the server cannot be reached, nothing is done. Nothing here
// waits for the X server on the caller's thread.

#include <QtGlobal>

#include <memory>

namespace kadrel {

class X11Stacking {
public:
    X11Stacking();
    ~X11Stacking();
    X11Stacking(const X11Stacking &) = delete;
    X11Stacking &operator=(const X11Stacking &) = delete;

    // The native window of one of the string's windows (the string, its icon, its clock), before it
    // is mapped; a destroyed one is forgotten.
    void addStringWindow(quintptr window);
    // Stacks an output's native top-level window right below the lowest shown string window.
    // False when no string window is known to be shown or a window manager stacks the windows:
    // the caller then raises the window as usual.
    bool stackBelowString(quintptr window);
    // The root's child that holds the lowest shown string window (its frame under a window
    // manager); 0 while none is known.
    quintptr lowestStringTopLevel() const;
    // Times the string's windows were raised over another program's window.
    quint64 raises() const;

private:
    class Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace kadrel
