#include "colour_key.h"

#include "strip_memory.h"

#include "common/colour.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>
#include <utility>

namespace kadrel {

namespace {

// colourKeyAlpha() against one key, from a table per channel: worked out once per image, not with three
// divisions per pixel.
class KeyAlpha {
public:
    explicit KeyAlpha(QRgb key)
    {
        for (int channel = 0; channel < 3; ++channel)
            for (int value = 0; value < 256; ++value)
                m_table[std::size_t(channel)][std::size_t(value)] =
                    std::uint8_t(colourKeyAlpha(QRgb(value) << shifts[channel], key & (0xFFu << shifts[channel])));
    }
    int operator()(QRgb pixel) const
    {
        return std::max({m_table[0][(pixel >> 16) & 0xFF], m_table[1][(pixel >> 8) & 0xFF], m_table[2][pixel & 0xFF]});
    }

private:
    static constexpr int shifts[3] = {16, 8, 0};
    std::array<std::array<std::uint8_t, 256>, 3> m_table{};
};

// An opaque pixel drawn over the key at that alpha, taken apart again: as much of it as is not key,
// with the colour that laid over the key at that alpha gives the pixel (premultiplied).
QRgb withoutKey(QRgb pixel, QRgb key, int alpha)
{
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
// pixel never becomes 0 (some of it is not key), so which pixels are keyed is read once per row, as
// bytes, before the row is changed.
void keyEdges(QImage &keyed, QRgb opaqueKey)
{
    const int width = keyed.width();
    const int height = keyed.height();
    if (width < 1)
        return;
    // Three rows of "keyed" flags (above, here, below), each padded with an unkeyed flag at either end;
    // beyond the first and last row nothing is keyed either.
    const std::size_t stride = std::size_t(width) + 2;
    std::vector<std::uint8_t> flags(stride * 3, 0);
    const auto flagsOf = [&](int slot) { return flags.data() + std::size_t(slot) * stride + 1; };
    const auto load = [&](int slot, int y) {
        std::uint8_t *to = flagsOf(slot);
        if (y < 0 || y >= height) {
            std::fill(to, to + width, std::uint8_t(0));
            return;
        }
        const auto *row = reinterpret_cast<const QRgb *>(keyed.constScanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = row[x] == 0;
    };
    std::vector<std::uint8_t> nearKey(std::size_t(width), 0);
    int above = 0, here = 1, below = 2;
    load(above, -1);
    load(here, 0);
    const KeyAlpha alphaOf(opaqueKey);
    // A letter's inside is runs of one colour: its alpha against the key is looked at once per run.
    QRgb lastPixel = opaqueKey;
    bool lastMostlyKey = false;
    for (int y = 0; y < height; ++y) {
        load(below, y + 1);
        const std::uint8_t *a = flagsOf(above);
        const std::uint8_t *h = flagsOf(here);
        const std::uint8_t *b = flagsOf(below);
        for (int x = 0; x < width; ++x) // byte-wide, so it vectorises
            nearKey[std::size_t(x)] = a[x - 1] | a[x] | a[x + 1] | h[x - 1] | h[x + 1] | b[x - 1] | b[x] | b[x + 1];
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            if (pixel >> 24 != 0xFF)
                continue; // keyed, or not opaque to begin with
            const bool edge = nearKey[std::size_t(x)] != 0;
            // Inside a narrow gap a blend may touch no exact key pixel: more key than letter is edge too.
            if (!edge && pixel != lastPixel) {
                lastPixel = pixel;
                lastMostlyKey = alphaOf(lastPixel) < 128;
            }
            if (edge || lastMostlyKey)
                line[x] = withoutKey(pixel, opaqueKey, alphaOf(pixel));
        }
        std::swap(above, here);
        std::swap(here, below);
    }
}

// The source's 32-bit pixels copied into keyed (premultiplied ARGB, the same size), every pixel of
// exactly the key made fully transparent on the way, then the edges keyed.
QImage keyedCopy(const QImage &source, QImage keyed, QRgb opaqueKey)
{
    if (keyed.isNull())
        return keyed;
    // The sizes are read once: a call per pixel keeps the loop from vectorising.
    const int width = keyed.width();
    const int height = keyed.height();
    for (int y = 0; y < height; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[x] == opaqueKey ? 0u : from[x]; // a select, so the loop vectorises
    }
    keyEdges(keyed, opaqueKey);
    return keyed;
}

} // namespace

QImage colourKeyed(const QImage &image, const QColor &key)
{
    if (image.isNull())
        return image;
    // RGB32 pixels are stored as 0xffRRGGBB already: read as they are, no conversion.
    const QImage source =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return keyedCopy(source, QImage(image.size(), QImage::Format_ARGB32_Premultiplied), key.rgb() | 0xFF000000u);
}

QImage colourKeyedStrip(const QImage &strip, const QColor &key)
{
    if (strip.format() != QImage::Format_RGB32 || strip.isNull())
        return colourKeyed(strip, key);
    return keyedCopy(strip, stripmemory::image(strip.width(), strip.height(), QImage::Format_ARGB32_Premultiplied),
                     key.rgb() | 0xFF000000u);
}

} // namespace kadrel
