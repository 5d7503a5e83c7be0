#pragma once

// The black video area of an output window that mpv draws into: a native
// child filling the window, so a frame switch re-creating the top-level
// window leaves mpv's drawable alone.

#include <QString>

class QWidget;

namespace kadrel {

class OutputWindow;

// Makes window black and fills it with the area; returns the area.
QWidget *addVideoArea(OutputWindow &window, const QString &name);

} // namespace kadrel
