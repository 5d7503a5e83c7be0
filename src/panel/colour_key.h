#pragma once

// Colour-key transparency of the output windows: pixels of exactly the key
// colour are not drawn, so only the letters (or the icon's own pixels) stand
// over what lies below. Antialiased edges keep their blended colour, as a
// colour key does.

#include <QColor>
#include <QImage>

namespace kadrel {

// The image as premultiplied ARGB with every pixel of exactly `key` fully transparent.
QImage colourKeyed(const QImage &image, const QColor &key);

// Whether windows with an alpha channel are composited over what lies below
// them: on X11 a compositing manager must own the _NET_WM_CM_S<screen>
// selection; other platforms (offscreen, Wayland) always composite.
bool compositingAvailable();

} // namespace kadrel
