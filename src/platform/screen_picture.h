#pragma once

// A picture of part of the X11 desktop, for the screen's status. It opens an
// X connection of its own (the display of $DISPLAY) and reads the root window
// with GetImage in bands of a few rows, so the X server is never held long
// by one request and the frame thread's pictures go through between them.
// Blocking: call it on a worker thread, never on the UI thread.

#include <QByteArray>
#include <QRect>

namespace kadrel::screenpicture {

// The part of area that lies on the root window, scaled to at most
// maxWidthPx wide (height in proportion), as PNG. An empty area takes the
// whole root window. Throws kadrel::Error when there is no X display or its
// pixels are of a kind other than 24/32-bit true colour.
QByteArray takePng(const QRect &area, int maxWidthPx);

} // namespace kadrel::screenpicture
