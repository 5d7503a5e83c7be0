#pragma once

// Which Qt platform the program runs on. The public screen's windows need
// absolute positions, which only X11 gives a client: in a Wayland session the
// program runs on XWayland, unless the user chose a platform himself
// (QT_QPA_PLATFORM). Decided from the environment before Qt starts.

#include <QString>

namespace kadrel {

struct SessionEnvironment {
    QString qpaPlatform;    // QT_QPA_PLATFORM
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString sessionType;    // XDG_SESSION_TYPE
    QString x11Display;     // DISPLAY: XWayland's, in a Wayland session

    static SessionEnvironment current();
};

enum class SessionPlatform {
    AsChosen,   // X11 session, or the user's QT_QPA_PLATFORM: Qt decides as usual
    XWayland,   // a Wayland session with XWayland: the xcb platform
    NoXWayland, // a Wayland session without it: the program cannot place its windows
};

SessionPlatform sessionPlatform(const SessionEnvironment &session);

// The line logged when the program chooses XWayland.
QString xwaylandChosenText(const SessionEnvironment &session);
// What a user without XWayland is told before the program ends.
QString noXWaylandText();

} // namespace kadrel
