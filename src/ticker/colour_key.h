#pragma once

// Colour-key transparency of the output windows: pixels of exactly the key
// colour are not drawn, so only the letters (or the icon's own pixels) stand
// over what lies below. The antialiased edge pixels around them are blends
// of a letter's colour and the key: the key is taken out of them (each
// becomes the letter's colour at the alpha that blend had), so no fringe of
// near-key shades stands around the letters.

#include <QColor>
#include <QImage>

namespace kadrel {

// The image as premultiplied ARGB with every pixel of exactly `key` fully transparent.
QImage colourKeyed(const QImage &image, const QColor &key);
// The same for a strip of the running string, on strip memory (strip_memory.h).
QImage colourKeyedStrip(const QImage &strip, const QColor &key);

} // namespace kadrel
