/*
 * Keeps a set of registered X11 windows above other programs' windows, and stacks output windows
 * below them on request. Callers hand windows to a watch, whose own thread listens for changes
 * among the root's children, reads the stacking order again after each batch and raises the
 * registered windows when something shown stands over them. Every such pass also publishes the
 * lowest shown one. Callers' requests rely on that snapshot, so they wait for no reply, though it
 * may lag slightly behind the server. Without a watch the public methods do nothing and return
 * false or 0.
 */
#include "x11_stacking.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(stackingLog, "kadrel.platform.stacking")

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// libxcb allocates replies with malloc and leaves them to the caller, hence free as the deleter. A
// null reply (a failed request) gives an empty pointer, which callers must test.
template <typename Reply>
ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// The connection belongs to Qt: use it, never disconnect it. Null when there is no application or
// it runs on another platform.
xcb_connection_t *toolkitConnection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A steady clock, so a change of the system time neither stretches nor cuts short the wait between
// raises.
qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The same windows covering the string again this soon after a raise: a window manager keeps
// them there (or another program raises itself each time); asked again only after this long.
constexpr qint64 repeatRaiseAfterMs = 1000;

} // namespace

// Owns the second connection, the eventfd and the thread. The window list and the published
// snapshot are shared under the mutex, the stop flag and the raise count are atomics, and the
// remaining changing state is the thread's own.
class X11Stacking::Watch {
public:
    struct Published {
        xcb_window_t lowest = XCB_WINDOW_NONE;
        bool managed = false;
    };

    static std::unique_ptr<Watch> start()
    {
        if (!toolkitConnection())
            return nullptr;
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the failed connection still has to be disconnected.
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            qCWarning(stackingLog) << "no connection of its own to the X server: other programs' windows may cover "
                                      "the string";
            return nullptr;
        }
        const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return std::unique_ptr<Watch>(new Watch(connection, wake));
    }

    // The flag is set before the wake, so the thread finds it when poll returns. The connection
    // and the descriptor are closed only after the join, as the thread uses both until then.
    ~Watch()
    {
        m_stop = true;
        wakeUp();
        m_thread.join();
        xcb_disconnect(m_connection);
        ::close(m_wake);
    }

    // Callable from another thread than the watch's. A window already listed changes nothing and
    // wakes nobody; the wake comes after the lock is released, so the woken thread need not wait
    // for it.
    void add(xcb_window_t window)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (std::find(m_strings.begin(), m_strings.end(), window) != m_strings.end())
                return;
            m_strings.push_back(window);
        }
        wakeUp();
    }

    Published published() const
    {
        const std::lock_guard lock(m_mutex);
        return m_published;
    }

    quint64 raises() const { return m_raises; }

private:
    Watch(xcb_connection_t *connection, int wake)
        : m_connection(connection), m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root), m_wake(wake)
    {
        // Selected before the thread starts its first pass: a change that comes after that pass
        // has read the order still arrives as an event.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        xcb_flush(m_connection);
        m_thread = std::thread([this] { run(); });
    }

    // The result may be ignored: the write would block only on a nearly full counter, and then a
    // wake is already pending.
    void wakeUp()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }

    void run()
    {
        // True at first, so windows that were there before the watch are considered without
        // waiting for an event.
        bool due = true;
        while (!m_stop && !xcb_connection_has_error(m_connection)) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                // The top bit only marks events sent by another client; masked off, those count as
                // well.
                switch (event->response_type & 0x7f) {
                case XCB_MAP_NOTIFY:
                case XCB_UNMAP_NOTIFY:
                case XCB_CONFIGURE_NOTIFY:
                case XCB_CIRCULATE_NOTIFY:
                case XCB_REPARENT_NOTIFY:
                case XCB_DESTROY_NOTIFY:
                    due = true;
                    break;
                default:
                    break;
                }
                std::free(event);
            }
            if (m_recheckAtMs && monotonicMs() >= m_recheckAtMs)
                due = true;
            // A burst of events leads to one pass. After it the queue is read again before poll:
            // xcb may have taken events off the socket while waiting for replies, and poll would
            // not see those.
            if (due) {
                due = false;
                restack(); // the events its requests bring are read at the next turn
                continue;
            }
            // Bounded, and woken at once by a new string window or the end.
            int timeoutMs = 1000;
            // Clamped at 0 because poll takes a negative timeout as no limit. With a recheck due
            // at 6000 ms and the clock at 5200, it sleeps at most 800 ms.
            if (m_recheckAtMs)
                timeoutMs = int(std::clamp<qint64>(m_recheckAtMs - monotonicMs(), 0, timeoutMs));
            pollfd watched[] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (::poll(watched, 2, timeoutMs) > 0 && (watched[1].revents & POLLIN)) {
                // Reading resets the counter, however many wakes it holds; left unread, it would
                // make each later poll return at once.
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
                due = true;
            }
        }
    }

    // The child of the root that holds the window (the window itself without a window manager).
    std::optional<xcb_window_t> topLevelOf(xcb_window_t window) const
    {
        // For a window W in a frame F on the root, the first query gives F, the second gives the
        // root, and F is returned. A destroyed window has no reply and ends the climb, as do
        // sixteen levels without reaching the root.
        for (int depth = 0; depth < 16; ++depth) {
            auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            if (!tree || tree->parent == XCB_WINDOW_NONE)
                return std::nullopt;
            if (tree->parent == m_root)
                return window;
            window = tree->parent;
        }
        return std::nullopt;
    }

    struct StringWindow {
        xcb_window_t window;
        xcb_window_t topLevel;
        qsizetype position; // among the root's children, bottom first
    };

    void restack()
    {
        // Cleared first and set again below only if a raise is put off; a time left in the past
        // would make every turn of the loop due.
        m_recheckAtMs = 0;
        std::vector<xcb_window_t> registered;
        {
            // Copied, so the lock is not held during the round trips and add() does not wait for
            // the server.
            const std::lock_guard lock(m_mutex);
            registered = m_strings;
        }
        auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (!tree)
            return;
        const xcb_window_t *first = xcb_query_tree_children(tree.get());
        const std::vector<xcb_window_t> children(first, first + xcb_query_tree_children_length(tree.get()));
        std::unordered_map<xcb_window_t, qsizetype> position;
        for (qsizetype i = 0; i < qsizetype(children.size()); ++i)
            position[children[size_t(i)]] = i;

        std::vector<StringWindow> strings;
        std::vector<xcb_window_t> gone;
        for (xcb_window_t window : registered) {
            const std::optional<xcb_window_t> top = position.contains(window) ? window : topLevelOf(window);
            if (!top || !position.contains(*top))
                gone.push_back(window);
            else
                strings.push_back({window, *top, position[*top]});
        }
        if (!gone.empty()) {
            // Erased by value from the live list, not replaced by the copy: add() may have
            // appended windows meanwhile.
            const std::lock_guard lock(m_mutex);
            std::erase_if(m_strings, [&](xcb_window_t w) { return std::ranges::find(gone, w) != gone.end(); });
        }
        std::ranges::sort(strings, {}, &StringWindow::position);

        // What the root's children from the lowest string window up are, in one round trip.
        const qsizetype from = strings.empty() ? qsizetype(children.size()) : strings.front().position;
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (qsizetype i = from; i < qsizetype(children.size()); ++i)
            cookies.push_back(xcb_get_window_attributes(m_connection, children[size_t(i)]));
        std::vector<bool> shown(children.size(), false), covers(children.size(), false);
        // Cookies start at the lowest string window: with ten children and that one at 7, child 7
        // has cookie 0 and child 9 cookie 2.
        for (qsizetype i = from; i < qsizetype(children.size()); ++i) {
            auto attributes = owned(xcb_get_window_attributes_reply(m_connection, cookies[size_t(i - from)], nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            shown[size_t(i)] = true;
            // Menus, tooltips and the like come and go above everything by design.
            covers[size_t(i)] = !attributes->override_redirect && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        }
        // Hidden ones are left out of this pass only; they stay registered and count again once a
        // map event brings the next pass.
        std::erase_if(strings, [&](const StringWindow &s) { return !shown[size_t(s.position)]; });
        // The string's own top-levels never count as covering, or one string window above another
        // would call for raises again and again.
        for (const StringWindow &s : strings)
            covers[size_t(s.position)] = false;

        // Published even when no string window is shown: the empty value makes stackBelowString()
        // return false instead of naming a stale sibling.
        Published now;
        std::vector<xcb_window_t> covering;
        if (!strings.empty()) {
            now.lowest = strings.front().topLevel;
            now.managed = std::ranges::any_of(strings, [](const StringWindow &s) { return s.topLevel != s.window; });
            // Starts just above the lowest string window, so a window between two of them counts.
            // With A, S1, B, S2 from the bottom up, B covers S1; raising S1, then S2 gives A, B,
            // S1, S2.
            for (qsizetype i = strings.front().position + 1; i < qsizetype(children.size()); ++i)
                if (covers[size_t(i)])
                    covering.push_back(children[size_t(i)]);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_published = now;
        }
        if (covering.empty())
            return;
        const qint64 nowMs = monotonicMs();
        // After a raise at 5000 ms, the same covering windows seen at 5200 only set a recheck for
        // 6000. A different set is answered at once.
        if (covering == m_lastCovering && nowMs - m_lastRaiseMs < repeatRaiseAfterMs) {
            m_recheckAtMs = m_lastRaiseMs + repeatRaiseAfterMs;
            return;
        }
        // Each raised in its present order, so they keep it among themselves. Under a window manager
        // the request goes to the manager, which raises the frame within its rules.
        ++m_raises;
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        for (const StringWindow &s : strings)
            xcb_configure_window(m_connection, s.window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(m_connection);
        m_lastCovering = std::move(covering);
        m_lastRaiseMs = nowMs;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    int m_wake;
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    std::atomic<quint64> m_raises{0};
    mutable std::mutex m_mutex;
    std::vector<xcb_window_t> m_strings; // guarded by m_mutex
    Published m_published;               // guarded by m_mutex
    // The watch's thread only:
    std::vector<xcb_window_t> m_lastCovering;
    qint64 m_lastRaiseMs = 0;
    // 0 when no raise has been put off.
    qint64 m_recheckAtMs = 0;
};

X11Stacking::X11Stacking() : m_watch(Watch::start()) {}

// Defined here, where Watch is complete, as the unique_ptr needs its destructor.
X11Stacking::~X11Stacking() = default;

void X11Stacking::addStringWindow(quintptr window)
{
    if (m_watch && window)
        m_watch->add(xcb_window_t(window));
}

// Sent on the toolkit's connection, whose requests the server handles in order, so it takes effect
// before a map requested there afterwards.
bool X11Stacking::stackBelowString(quintptr window)
{
    if (!m_watch)
        return false;
    const Watch::Published known = m_watch->published();
    xcb_connection_t *connection = toolkitConnection();
    // Under a window manager the output is (or will be) in a frame of its own, no sibling of the
    // string's: the manager's layers keep it below.
    if (!connection || known.lowest == XCB_WINDOW_NONE || known.managed || known.lowest == window)
        return false;
    // The values must follow the order of the mask bits: sibling, then stack mode.
    const uint32_t values[] = {known.lowest, XCB_STACK_MODE_BELOW};
    xcb_configure_window(connection, xcb_window_t(window), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    xcb_flush(connection);
    return true;
}

quintptr X11Stacking::lowestStringTopLevel() const
{
    return m_watch ? m_watch->published().lowest : 0;
}

quint64 X11Stacking::raises() const
{
    return m_watch ? m_watch->raises() : 0;
}

} // namespace kadrel
