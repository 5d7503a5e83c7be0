/*
 * Suspends the X screen saver and switches DPMS off through Qt's xcb connection, and undoes both.
 * Two flags record which of them hold() really did, and release() takes back only those. The mark
 * on the root window outlives the process, so restoreLeftOver() can finish what an earlier run
 * could not; it belongs before the first hold(), whose own mark it would otherwise take for a
 * leftover.
 */
#include "x11_blanking_hold.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kadrel {

namespace {

constexpr char switchedOffMark[] = "_KADREL_DPMS_SWITCHED_OFF";

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// To be asked before any request of an extension: xcb shuts the connection down when a request
// goes to one the server lacks, and Qt shares this connection. The data belongs to xcb and must
// not be freed.
bool present(xcb_connection_t *c, xcb_extension_t *extension)
{
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(c, extension);
    return data && data->present;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t markAtom(xcb_connection_t *c)
{
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(switchedOffMark)), switchedOffMark), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool marked(xcb_connection_t *c)
{
    const xcb_atom_t mark = markAtom(c);
    const Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, rootWindow(c), mark, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // The type alone shows that the property exists; the process id stored in it is not read.
    return property && property->type == XCB_ATOM_CARDINAL;
}

void setMark(xcb_connection_t *c, bool on)
{
    const xcb_atom_t mark = markAtom(c);
    const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
    if (on)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, rootWindow(c), mark, XCB_ATOM_CARDINAL, 32, 1, &pid);
    else
        xcb_delete_property(c, rootWindow(c), mark);
}

bool dpmsEnabled(xcb_connection_t *c)
{
    const Reply<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
    return info && info->state;
}

} // namespace

void X11BlankingHold::restoreLeftOver()
{
    xcb_connection_t *c = connection();
    if (!c || !present(c, &xcb_dpms_id) || !marked(c))
        return;
    // DPMS may have been switched on again in the meantime; then only the mark has to go.
    if (!dpmsEnabled(c))
        xcb_dpms_enable(c);
    setMark(c, false);
    xcb_flush(c);
}

bool X11BlankingHold::hold()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // The server counts suspends for each client and wants as many resumes, so the flag keeps
    // repeated hold() calls to one.
    if (!m_suspended && present(c, &xcb_screensaver_id)) {
        xcb_screensaver_suspend(c, 1);
        m_suspended = true;
    }
    // DPMS that is already off is neither marked nor recorded, so release() will not switch on
    // what the user had off.
    if (!m_dpmsSwitchedOff && present(c, &xcb_dpms_id) && dpmsEnabled(c)) {
        // The mark goes first: a program that dies in between leaves DPMS as it found it.
        setMark(c, true);
        xcb_dpms_disable(c);
        m_dpmsSwitchedOff = true;
    }
    xcb_flush(c);
    return isHeld();
}

void X11BlankingHold::release()
{
    xcb_connection_t *c = isHeld() ? connection() : nullptr;
    if (!c)
        return;
    if (m_suspended)
        xcb_screensaver_suspend(c, 0);
    // The reverse of hold(): the mark goes last. A program that dies in between leaves a mark with
    // DPMS on, which restoreLeftOver() just removes.
    if (m_dpmsSwitchedOff) {
        xcb_dpms_enable(c);
        setMark(c, false);
    }
    m_suspended = m_dpmsSwitchedOff = false;
    // xcb only queues requests; without the flush they could wait until something else is sent.
    xcb_flush(c);
}

} // namespace kadrel
