/*
 * Converts between a colour field's decimal text, holding a 0x00BBGGRR integer, and QColor.
 */
#include "fields.h"

#include "common/colour.h"

namespace kadrel {

QColor Fields::colour(ColourKey key) const
{
    return colourFromBgr(integerOfText(key));
}

std::optional<QColor> Fields::colourIfValid(ColourKey key) const
{
    const std::optional<int> bgr = integerIfValid(IntKey(key.name()));
    if (!bgr)
        return std::nullopt;
    return colourFromBgr(*bgr);
}

// Red sits in the lowest byte, so pure blue is stored as "16711680".
void Fields::setColour(ColourKey key, const QColor &colour)
{
    setTextOf(key.name(), QString::number(bgrFromColour(colour)));
}

} // namespace kadrel
