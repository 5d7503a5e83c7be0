#pragma once

// The windows of other processes on the test's X server, seen and driven
// through xwininfo and xdotool.

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

struct xcb_connection_t;

namespace kadrel::test {

// What an X tool (xprop, xwininfo, ...) printed, or an empty string when it
// fails or hangs (a hang fails the test).
QString toolOutput(const QString &program, const QStringList &args);
// xdotool's output, trimmed; empty when it fails or hangs.
QString xdotool(const QStringList &args);

// The first visible window whose title matches, waiting up to 30 s for it.
QString visibleWindow(const QString &title);

// The titles of the visible windows of a window class ("libreoffice").
QStringList visibleWindowTitles(const QString &windowClass);

// The top-left corner of a shown window on the screen.
QPoint windowCorner(const QString &window);
// Clicks at a point of a shown window, given from the window's top-left corner.
void clickIn(const QString &window, QPoint point);

// Whether the top-level window of that exact title is mapped, and where.
struct XWindow {
    bool mapped = false;
    QRect geometry;
};
XWindow xWindow(const QString &name);

// Openbox on the test's X server, managing new windows, for as long as the object lives.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

private:
    QProcess m_process;
};

// The top-level windows mapped while it watches, each where it stood at the moment it was mapped:
// what a viewer of the screen saw appear. Watches from its own connection to the X server.
class MappedWindows {
public:
    MappedWindows();
    ~MappedWindows();
    MappedWindows(const MappedWindows &) = delete;
    MappedWindows &operator=(const MappedWindows &) = delete;

    // The windows mapped since the watch began, in order (reads what the server sent so far).
    std::vector<QRect> mapped();

private:
    xcb_connection_t *m_connection = nullptr;
    std::map<quint32, QRect> m_standing; // each window's place as last configured
    std::vector<QRect> m_mapped;
};

// The root's children, bottom first, as the X server stacked them, rebuilt from the events its own
// connection gets: the order as it stood at each window's first map since the watch began is kept.
class RootStacking {
public:
    RootStacking();
    ~RootStacking();
    RootStacking(const RootStacking &) = delete;
    RootStacking &operator=(const RootStacking &) = delete;

    // Reads what the server sent so far.
    void update();
    // The root's child that holds the window (its frame under a window manager); 0 if none.
    quint32 topLevelOf(quint32 window) const;
    // The order when that child of the root was first mapped; empty while it was not.
    std::vector<quint32> atFirstMap(quint32 topLevel) const;
    const std::vector<quint32> &order() const { return m_order; }
    // Whether a stands above b in that order (both in it).
    static bool above(const std::vector<quint32> &order, quint32 a, quint32 b);

private:
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    std::vector<quint32> m_order;
    std::map<quint32, std::vector<quint32>> m_firstMaps;
};

// A window of another X client, as the external player's would be: mapped at a rectangle, managed.
class ForeignWindow {
public:
    explicit ForeignWindow(const QRect &rectangle);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow &) = delete;
    ForeignWindow &operator=(const ForeignWindow &) = delete;
    quint32 id() const { return m_window; }
    // Put in a frame by a window manager.
    bool framed() const;

private:
    xcb_connection_t *m_connection = nullptr;
    quint32 m_window = 0;
};

} // namespace kadrel::test
