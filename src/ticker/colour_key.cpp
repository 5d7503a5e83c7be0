#include "colour_key.h"

namespace kadrel {

QImage colourKeyed(const QImage &image, const QColor &key)
{
    QImage keyed;
    if (image.format() == QImage::Format_RGB32) {
        // RGB32 pixels are stored as 0xffRRGGBB already: one copy, no conversion.
        keyed = image.copy();
        keyed.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        keyed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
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

} // namespace kadrel
