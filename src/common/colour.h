#pragma once

// Colours are kept as integers in the 0x00BBGGRR form, held as decimal text.

#include <QColor>
#include <QString>

namespace kadrel {

inline QColor colourFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int bgrFromColour(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

} // namespace kadrel
