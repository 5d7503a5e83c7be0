/*
 * Observes and drives windows on the test's X server in two ways. The free functions run
 * command-line tools through toolOutput and parse the text they print. The classes that watch or
 * make windows each open their own xcb connection and close it in the destructor; MappedWindows
 * and RootStacking select events on the root when constructed and work through the queued ones
 * only when asked. WindowManager runs openbox and uses ForeignWindow as a probe, so that its
 * constructor waits until new windows really get frames.
 */
#include "x_windows.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace kadrel::test {

QString toolOutput(const QString &program, const QStringList &args)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        // The killed process is waited for, so that the QProcess is not destroyed while it still
        // runs.
        tool.waitForFinished();
        ADD_FAILURE() << program.toStdString() << ' ' << args.join(u' ').toStdString() << " hangs";
        return {};
    }
    // Only standard output is returned; the exit code and standard error are not looked at.
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString xdotool(const QStringList &args)
{
    return toolOutput(QStringLiteral("xdotool"), args).trimmed();
}

// Polls every 100 ms, as the window may belong to a program that is still starting. An empty
// result after the 30 seconds is not a test failure in itself, so the caller has to check it.
QString visibleWindow(const QString &title)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QString found = xdotool({"search", "--onlyvisible", "--name", title});
        // The search prints one window id per line, and the first is taken when several match.
        if (!found.isEmpty())
            return found.split(u'\n').first();
        QThread::msleep(100);
    }
    return {};
}

QStringList visibleWindowTitles(const QString &windowClass)
{
    QStringList titles;
    const QString found = xdotool({"search", "--onlyvisible", "--class", windowClass});
    // Without SkipEmptyParts an empty search result would give one empty id, and a name would be
    // asked for it.
    for (const QString &window : found.split(u'\n', Qt::SkipEmptyParts))
        titles.append(xdotool({"getwindowname", window}));
    return titles;
}

QPoint windowCorner(const QString &window)
{
    // With --shell the geometry comes as NAME=value lines: "X=120" gives 120 once its first two
    // characters are cut. A line that does not appear leaves its coordinate at 0.
    const QString geometry = xdotool({"getwindowgeometry", "--shell", window});
    QPoint corner;
    for (const QString &line : geometry.split(u'\n')) {
        if (line.startsWith("X="))
            corner.setX(line.mid(2).toInt());
        if (line.startsWith("Y="))
            corner.setY(line.mid(2).toInt());
    }
    return corner;
}

void clickIn(const QString &window, QPoint point)
{
    const QPoint corner = windowCorner(window);
    // The tool wants screen coordinates: with the corner at (100, 50), the point (10, 5) is
    // clicked at (110, 55). --sync holds the click back until the pointer has moved.
    xdotool({"mousemove", "--sync", QString::number(corner.x() + point.x()), QString::number(corner.y() + point.y()),
             "click", "1"});
}

XWindow xWindow(const QString &name)
{
    const QString out = toolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
    XWindow window;
    window.mapped = out.contains(QLatin1String("IsViewable"));
    const auto number = [&](const char *label) {
        // The match is case-sensitive, so "Width" does not pick up the "Border width" line. A
        // label that is not found gives an empty capture and thus 0, so an absent window has an
        // empty geometry.
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(out).captured(1).toInt();
    };
    window.geometry =
        QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    return window;
}

// Returns once openbox frames new windows, or after recording test failures. Two stages share one
// deadline of 10 seconds: first the manager's mark on the root, then a probe window that gets a
// frame.
WindowManager::WindowManager()
{
    // A manager that ended leaves its mark on the root: only the new one's counts.
    toolOutput(QStringLiteral("xprop"), {"-root", "-remove", "_NET_SUPPORTING_WM_CHECK"});
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    EXPECT_TRUE(m_process.waitForStarted(10000)) << "openbox does not start";
    const QDeadlineTimer deadline(10000);
    bool managing = false;
    while (!managing && !deadline.hasExpired()) {
        // xprop prints "window id" with the value only when the property is set.
        managing = toolOutput(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        if (!managing)
            QThread::msleep(100);
    }
    EXPECT_TRUE(managing) << "openbox does not manage the screen";
    // The mark comes before it manages: a window mapped just then is left unmapped or unframed. It
    // manages once a new window of another client gets its frame.
    bool framing = false;
    while (!framing && !deadline.hasExpired()) {
        // Each round maps a fresh window, because one mapped too early may stay unframed for good.
        // It is a single pixel placed outside the screen, and it goes at the end of the round.
        const ForeignWindow probe(QRect(-10, -10, 1, 1));
        const QDeadlineTimer probeDeadline(1000);
        // One probe gets up to a second, looked at every 20 ms, before the next one replaces it.
        while (!(framing = probe.framed()) && !probeDeadline.hasExpired())
            QThread::msleep(20);
    }
    EXPECT_TRUE(framing) << "openbox does not frame a new window";
}

WindowManager::~WindowManager()
{
    m_process.terminate();
    // Openbox gets 10 seconds to end by itself before it is killed.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished();
}

// With null arguments xcb takes the display from the DISPLAY variable. xcb_connect returns an
// object even when it fails, so the error is asked for separately and the destructor can
// disconnect in either case.
MappedWindows::MappedWindows() : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection)) {
        ADD_FAILURE() << "no connection to the X server";
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // On the root this mask reports creation, moves, restacking and mapping of its direct
    // children, not of windows deeper down.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked: the watch has begun when the constructor returns.
    if (xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_change_window_attributes_checked(m_connection, root, XCB_CW_EVENT_MASK, &events))) {
        ADD_FAILURE() << "the root window cannot be watched";
        std::free(error);
    }
}

MappedWindows::~MappedWindows()
{
    xcb_disconnect(m_connection);
}

// Works through the queued events in order and returns the whole list since the watch began, not
// just what is new. A window created at (0, 0) with 100x80, moved to (50, 40) and then mapped is
// recorded as (50, 40) 100x80; moves after that do not change the entry. A window mapped twice
// appears twice.
std::vector<QRect> MappedWindows::mapped()
{
    // A round trip first: every event of what happened before the call is here then.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit only marks events sent by another client with SendEvent; it is masked off to
        // leave the event type.
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            m_standing[created->window] = QRect(created->x, created->y, created->width, created->height);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            m_standing[configured->window] = QRect(configured->x, configured->y, configured->width, configured->height);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            if (!m_standing.contains(window)) {
                // Made before the watch began: the server tells where it stands now.
                xcb_get_geometry_reply_t *geometry =
                    xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
                // There is no reply when the window is already gone; the lookup below then records
                // an empty rectangle.
                if (geometry)
                    m_standing[window] = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
                std::free(geometry);
            }
            m_mapped.push_back(m_standing[window]);
            break;
        }
        default:
            break;
        }
        // xcb hands over each event as allocated memory that the caller frees.
        std::free(event);
    }
    return m_mapped;
}

RootStacking::RootStacking() : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection)) {
        ADD_FAILURE() << "no connection to the X server";
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // The tree and the watch begin together: nothing happens between them.
    xcb_grab_server(m_connection);
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    // Released only after the tree's reply has arrived, so the tree and the start of the events
    // match.
    xcb_ungrab_server(m_connection);
    // The release is only buffered until flushed; left there, it would keep the server grabbed and
    // every other client blocked.
    xcb_flush(m_connection);
    if (!tree) {
        ADD_FAILURE() << "the root window cannot be read";
        return;
    }
    const xcb_window_t *first = xcb_query_tree_children(tree);
    // The children lie inside the reply, bottom first, so they are copied before it is freed.
    m_order.assign(first, first + xcb_query_tree_children_length(tree));
    std::free(tree);
}

RootStacking::~RootStacking()
{
    xcb_disconnect(m_connection);
}

// Replays the queued events on m_order, which must hold each child of the root once, bottom first.
// Events have to be applied strictly in order, because each position is relative to the stacking
// left by the one before.
void RootStacking::update()
{
    // The reply itself is not needed: waiting for it brings in every event the server sent before
    // it.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    const auto remove = [this](quint32 window) { std::erase(m_order, window); };
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY:
            // The X server puts a new window on top of its siblings.
            m_order.push_back(reinterpret_cast<xcb_create_notify_event_t *>(event)->window);
            break;
        case XCB_DESTROY_NOTIFY:
            remove(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            break;
        case XCB_REPARENT_NOTIFY: {
            const auto *reparented = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
            // Removed in both cases: a window put into a frame leaves the root's children, and one
            // that returns to the root must not be listed twice. Under the root it goes on top.
            remove(reparented->window);
            if (reparented->parent == m_root)
                m_order.push_back(reparented->window);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            // A window that is not among the root's children must not be inserted by the lines
            // below.
            if (std::ranges::find(m_order, configured->window) == m_order.end())
                break;
            remove(configured->window);
            const auto sibling = std::ranges::find(m_order, configured->above_sibling);
            // above_sibling names the window directly beneath the configured one, or none when it
            // is at the bottom. With the order 1, 2, 3 and window 1 placed above 2, removal leaves
            // 2, 3 and the insertion gives 2, 1, 3. A plain move reports the unchanged sibling and
            // so keeps the place.
            m_order.insert(sibling == m_order.end() ? m_order.begin() : sibling + 1, configured->window);
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto *circulated = reinterpret_cast<xcb_circulate_notify_event_t *>(event);
            remove(circulated->window);
            if (circulated->place == XCB_PLACE_ON_TOP)
                m_order.push_back(circulated->window);
            else
                m_order.insert(m_order.begin(), circulated->window);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            // Later maps of the same window do not overwrite the order of the first. The copy
            // holds all children of the root, including ones that are not mapped.
            if (!m_firstMaps.contains(window))
                m_firstMaps[window] = m_order;
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
}

// Climbs parent by parent until the next one is the root: for a client window inside a frame it
// returns the frame, for an unframed one the window itself. The root has no parent and gives 0, as
// does a window that no longer exists. The climb stops after 16 levels.
quint32 RootStacking::topLevelOf(quint32 window) const
{
    for (int depth = 0; depth < 16 && window; ++depth) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
        if (parent == m_root)
            return window;
        window = parent;
    }
    return 0;
}

std::vector<quint32> RootStacking::atFirstMap(quint32 topLevel) const
{
    const auto found = m_firstMaps.find(topLevel);
    return found == m_firstMaps.end() ? std::vector<quint32>{} : found->second;
}

// A later position means higher up: in 5, 7, 9 window 9 is above 5. False does not prove that a is
// below b, since it is also the answer when either is missing or both are the same.
bool RootStacking::above(const std::vector<quint32> &order, quint32 a, quint32 b)
{
    const auto at = std::ranges::find(order, a);
    const auto bt = std::ranges::find(order, b);
    return at != order.end() && bt != order.end() && at > bt;
}

// Uses a connection of its own, so a window manager sees the window as another client's. The
// rectangle must not be empty, because X refuses windows of zero width or height.
ForeignWindow::ForeignWindow(const QRect &rectangle) : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection)) {
        ADD_FAILURE() << "no connection to the X server";
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t background = screen->black_pixel;
    // Override-redirect is not set, so a window manager can take over the mapping and frame the
    // window.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(rectangle.x()),
                      int16_t(rectangle.y()), uint16_t(rectangle.width()), uint16_t(rectangle.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    xcb_map_window(m_connection, m_window);
    // Nothing here waits for a reply, so without the flush the requests could stay in the buffer
    // and no window would appear.
    xcb_flush(m_connection);
}

bool ForeignWindow::framed() const
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_window), nullptr);
    // Without a frame the window's parent is the root itself. A missing reply counts as not
    // framed.
    const bool framed = tree && tree->parent != tree->root;
    std::free(tree);
    return framed;
}

ForeignWindow::~ForeignWindow()
{
    // Closing the connection makes the server destroy the window, so it needs no destroy request.
    xcb_disconnect(m_connection);
}

} // namespace kadrel::test
