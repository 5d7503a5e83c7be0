/*
 * Tells whether windows with alpha get blended. The X server is asked only when Qt runs on xcb;
 * there the owner of the screen's compositing selection decides, and a missing connection or reply
 * counts as no compositor.
 */
#include "compositor_probe.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace kadrel {

namespace {

bool x11SelectionOwned(xcb_connection_t *connection, const std::string &selection)
{
    // The 1 means "only if it exists": the probe does not create the atom itself.
    xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 1, uint16_t(selection.size()), selection.c_str());
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    if (!atom)
        return false;
    // The reply is allocated by xcb and freed by the caller, so the value is copied out first.
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE)
        return false; // nobody ever claimed it
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool compositingAvailable()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb read DISPLAY: ":0.1" gives screen 1 and so _NET_WM_CM_S1. If parsing
    // fails, screen 0 is used.
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    return x11SelectionOwned(x11->connection(), "_NET_WM_CM_S" + std::to_string(screen));
}

} // namespace kadrel
