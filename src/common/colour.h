#pragma once

// Colours are kept as integers in the 0x00BBGGRR form, held as decimal text.

#include <QColor>
#include <QString>

#include <algorithm>

namespace kadrel {

inline QColor colourFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int bgrFromColour(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// How much of an opaque pixel is not the key colour, 0 to 255: the least alpha with which some colour
// laid over the key gives that pixel (an antialiased edge of a letter drawn on the key is mostly key).
inline int colourKeyAlpha(QRgb pixel, QRgb key)
{
    int alpha = 0;
    for (const int shift : {16, 8, 0}) {
        const int p = int(pixel >> shift) & 0xFF;
        const int k = int(key >> shift) & 0xFF;
        // Rounded up: a pixel that is not the key never comes out as all key.
        const int channel = p > k ? ((p - k) * 255 + (254 - k)) / (255 - k) : p < k ? ((k - p) * 255 + k - 1) / k : 0;
        alpha = std::max(alpha, channel);
    }
    return alpha;
}

} // namespace kadrel
