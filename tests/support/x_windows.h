#pragma once

// The windows of other processes on the test's X server, seen and driven
// through xwininfo and xdotool.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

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

} // namespace kadrel::test
