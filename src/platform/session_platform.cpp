/*
 * Judges from four environment variables whether the program can place its windows under X11.
 * current() takes a snapshot of them, and sessionPlatform() decides from that snapshot alone, so
 * it can be run on made-up values. The two text functions word the outcome for the log and for the
 * user.
 */
#include "session_platform.h"

namespace kadrel {

SessionEnvironment SessionEnvironment::current()
{
    // The order must follow the fields of SessionEnvironment: all four are strings, so a swap
    // would still compile.
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("DISPLAY")};
}

SessionPlatform sessionPlatform(const SessionEnvironment &session)
{
    // Checked first, so the user's choice wins even in a Wayland session without XWayland. A value
    // of blanks counts as none.
    if (!session.qpaPlatform.trimmed().isEmpty())
        return SessionPlatform::AsChosen;
    const bool wayland = !session.waylandDisplay.isEmpty() || session.sessionType == QLatin1String("wayland");
    if (!wayland)
        return SessionPlatform::AsChosen;
    // WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives XWayland; with DISPLAY unset or empty it
    // gives NoXWayland.
    return session.x11Display.isEmpty() ? SessionPlatform::NoXWayland : SessionPlatform::XWayland;
}

QString xwaylandChosenText(const SessionEnvironment &session)
{
    return QStringLiteral("a Wayland session: the program runs on XWayland (DISPLAY=%1), since its windows need the "
                          "absolute positions only X11 gives; QT_QPA_PLATFORM chooses otherwise")
        .arg(session.x11Display);
}

QString noXWaylandText()
{
    return QStringLiteral(
        "kadrel7: this Wayland session has no XWayland (DISPLAY is not set), and the public screen's windows need "
        "the absolute positions only X11 gives. Install XWayland (Debian, Raspberry Pi OS: sudo apt install "
        "xwayland), turn it on where the compositor has a switch (wayfire.ini: [core] xwayland = true) and log in "
        "again, or choose an X11 session at the login screen.");
}

} // namespace kadrel
