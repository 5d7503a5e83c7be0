#include "colour_key.h"

#include "strip_memory.h"

#include "common/colour.h"

#include <algorithm>
#include <cstring>
#include <vector>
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

// The antialiased edge around the letters (an opaque pixel beside a keyed one, or one that is more
// key than anything else) is a blend of a letter's colour and the key: with the key taken out of it,
// no near-key fringe stands around the letters over what lies below. Keyed pixels are 0 here; an edge
// pixel never becomes 0 (some of it is not key), so the rows above keep telling keyed pixels apart.
void keyEdges(QImage &keyed, QRgb opaqueKey)
{
    const int width = keyed.width();
    const int height = keyed.height();
    if (width < 1)
        return;
    // Rows padded with an opaque pixel at each end, and an opaque row above the first and below the last,
    // so the neighbours are read without a bounds check.
    std::vector<QRgb> rows(std::size_t(width + 2) * 3, 0xFF000000u);
    const auto padded = [&](int slot) { return rows.data() + std::size_t(slot) * std::size_t(width + 2) + 1; };
    const auto load = [&](int slot, int y) {
        if (y >= 0 && y < height)
            std::memcpy(padded(slot), keyed.constScanLine(y), std::size_t(width) * 4);
        else
            std::fill(padded(slot), padded(slot) + width, 0xFF000000u);
    };
    int above = 0, here = 1, below = 2;
    load(above, -1);
    load(here, 0);
    // A letter's inside is runs of one colour: its alpha against the key is worked out once per run.
    QRgb lastPixel = opaqueKey;
    bool lastMostlyKey = false;
    for (int y = 0; y < height; ++y) {
        load(below, y + 1);
        const QRgb *a = padded(above);
        const QRgb *h = padded(here);
        const QRgb *b = padded(below);
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (h[x] >> 24 != 0xFF)
                continue; // keyed, or not opaque to begin with
            const bool edge = (a[x - 1] == 0) | (a[x] == 0) | (a[x + 1] == 0) | (h[x - 1] == 0) | (h[x + 1] == 0)
                              | (b[x - 1] == 0) | (b[x] == 0) | (b[x + 1] == 0);
            // Inside a narrow gap a blend may touch no exact key pixel: more key than letter is edge too.
            if (!edge && h[x] != lastPixel) {
                lastPixel = h[x];
                lastMostlyKey = colourKeyAlpha(lastPixel, opaqueKey) < 128;
            }
            if (edge || lastMostlyKey)
                line[x] = withoutKey(h[x], opaqueKey);
        }
        std::swap(above, here);
        std::swap(here, below);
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
