#include "colour_key.h"

#include "strip_memory.h"

#include <cstring>
#include <utility>

namespace kadrel {

namespace {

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
