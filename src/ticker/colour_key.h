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
// The same for a strip of the running string, on strip memory (strip_memory.h).
QImage colourKeyedStrip(const QImage &strip, const QColor &key);

} // namespace kadrel
