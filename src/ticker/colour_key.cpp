#include "colour_key.h"

#include "strip_memory.h"

#include "common/colour.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kadrel {

namespace {

// An opaque pixel drawn over the key, taken apart again: as much of it as is not key, with the colour
// that laid over the key at that alpha gives the pixel (premultiplied).
QRgb withoutKey(QRgb pixel, QRgb key)
{
    const int alpha = colourKeyAlpha(pixel, key);
    QRgb out = QRgb(alpha) << 24;
    for (const int shift : {16, 8, 0}) {
        const int p = int(pixel >> shift) & 0xFF;
        const int k = int(key >> shift) & 0xFF;
        const int c = std::clamp(p - ((255 - alpha) * k + 127) / 255, 0, alpha);
        out |= QRgb(c) << shift;
    }
    return out;
}

// The antialiased edge around the letters (an opaque pixel beside a keyed one, or one that is more key
// than anything else) is a blend of a letter's colour and the key: with the key taken out of it, no near-key fringe stands around the letters over
// what lies below. Keyed pixels are 0 here; an edge pixel never becomes 0 (some of it is not key).
void keyEdges(QImage &keyed, QRgb opaqueKey)
{
    const int width = keyed.width();
    const int height = keyed.height();
    const QRgb *above = nullptr;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        const QRgb *below = y + 1 < height ? reinterpret_cast<const QRgb *>(keyed.constScanLine(y + 1)) : nullptr;
        const auto keyedAt = [width](const QRgb *row, int x) { return row && x >= 0 && x < width && row[x] == 0; };
        for (int x = 0; x < width; ++x) {
            if (line[x] >> 24 != 0xFF)
                continue; // keyed, or not opaque to begin with
            bool edge = keyedAt(line, x - 1) || keyedAt(line, x + 1);
            for (int dx = -1; dx <= 1 && !edge; ++dx)
                edge = keyedAt(above, x + dx) || keyedAt(below, x + dx);
            // Inside a narrow gap the blend may not touch an exact key pixel: more key than letter is edge too.
            if (edge || colourKeyAlpha(line[x], opaqueKey) < 128)
                line[x] = withoutKey(line[x], opaqueKey);
        }
        above = line;
    }
}

// Premultiplied ARGB in, every pixel of exactly `key` made fully transparent.
QImage clearKey(QImage keyed, const QColor &key)
{
    if (keyed.isNull())
        return keyed;
    const QRgb opaqueKey = key.rgb() | 0xFF000000u;
    // The sizes are read once: a call per pixel keeps the loop from vectorising.
    const int width = keyed.width();
    const int height = keyed.height();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = line[x] == opaqueKey ? 0u : line[x]; // a select, so the loop vectorises
    }
    keyEdges(keyed, opaqueKey);
    return keyed;
}

} // namespace

QImage colourKeyed(const QImage &image, const QColor &key)
{
    if (image.format() == QImage::Format_RGB32) {
        // RGB32 pixels are stored as 0xffRRGGBB already: one copy, no conversion.
        QImage keyed = image.copy();
        keyed.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return clearKey(std::move(keyed), key); // a second reference would make it copy the pixels again
    }
    return clearKey(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), key);
}

QImage colourKeyedStrip(const QImage &strip, const QColor &key)
{
    if (strip.format() != QImage::Format_RGB32 || strip.isNull())
        return colourKeyed(strip, key);
    QImage keyed = stripmemory::image(strip.width(), strip.height(), QImage::Format_ARGB32_Premultiplied);
    if (keyed.isNull())
        return keyed;
    const std::size_t rowBytes = std::size_t(strip.width()) * 4;
    for (int y = 0; y < strip.height(); ++y)
        std::memcpy(keyed.scanLine(y), strip.constScanLine(y), rowBytes);
    return clearKey(std::move(keyed), key);
}

} // namespace kadrel
