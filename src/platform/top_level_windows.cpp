/*
 * Walks the children of the X root window through Qt's own xcb connection and collects their
 * titles. topLevelWindowTitles() first works out which windows belong to this program, then asks a
 * TitleReader for each title, looking one level deeper where a window has none. Each question to
 * the server is a blocking round trip, so the time taken grows with the number of windows.
 */
#include "top_level_windows.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace kadrel {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, hence free and not delete.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 asks the server to create the atom when it does not exist yet, so NONE comes back only
    // when the request fails.
    auto reply = owned(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Windows can vanish between being listed and being read. The reply is then null and gives an
// empty title or list, so callers need no error handling of their own.
class TitleReader {
public:
    explicit TitleReader(xcb_connection_t *connection)
        : m_connection(connection), m_netName(atom(connection, "_NET_WM_NAME")), m_utf8(atom(connection, "UTF8_STRING"))
    {
    }

    // _NET_WM_NAME in UTF-8, else WM_NAME (Latin-1).
    QString title(xcb_window_t window) const
    {
        const QString utf8 = property(window, m_netName, m_utf8);
        return utf8.isEmpty() ? property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY) : utf8;
    }

    std::vector<xcb_window_t> children(xcb_window_t window) const
    {
        auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t *first = xcb_query_tree_children(tree.get());
        // Copied out, since the ids lie inside the reply, which is freed on return.
        return {first, first + xcb_query_tree_children_length(tree.get())};
    }

private:
    QString property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        if (name == XCB_ATOM_NONE)
            return {};
        // The length is counted in units of 4 bytes, so 1024 reads at most 4096 bytes of a title.
        auto reply = owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr));
        // A property the window does not have comes back with type NONE; text has format 8, and
        // anything else is not read as characters.
        if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE)
            return {};
        const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        if (name == m_netName)
            return QString::fromUtf8(bytes, length);
        return QString::fromLatin1(bytes, length);
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_netName;
    xcb_atom_t m_utf8;
};

} // namespace

QStringList topLevelWindowTitles(int maxLength)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // The server gives each client a range of ids: a fixed base, with the mask's bits free to
    // number its resources. With base 0x2a00000 and mask 0x1fffff, window 0x2a00007 is ours and
    // 0x2c00007 is another client's.
    const auto ours = [setup](xcb_window_t window) {
        return (window & ~setup->resource_id_mask) == setup->resource_id_base;
    };
    // The ids of the QWindows that have a platform window. handle() is asked first because winId()
    // would create the platform window where there is none.
    QSet<xcb_window_t> shown;
    for (QWindow *window : QGuiApplication::allWindows())
        if (window->handle())
            shown.insert(xcb_window_t(window->winId()));

    const TitleReader reader(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    std::vector<xcb_window_t> windows = reader.children(root);
    QStringList titles;
    // The server lists them bottom first.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // An id from our range without a QWindow behind it is one of the toolkit's internal
        // windows.
        if (ours(*it) && !shown.contains(*it))
            continue;
        QString title = reader.title(*it);
        if (title.isEmpty()) {
            // A window manager that reparents puts the client window inside a frame, often
            // untitled itself. The first child with a title then speaks for the frame.
            for (xcb_window_t child : reader.children(*it)) {
                if (ours(child) && !shown.contains(child))
                    continue;
                title = reader.title(child);
                if (!title.isEmpty())
                    break;
            }
        }
        if (!title.isEmpty())
            titles.append(title.left(maxLength));
    }
    return titles;
}

} // namespace kadrel
