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

// Openbox on the test's X server for as long as the object lives.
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

} // namespace kadrel::test
