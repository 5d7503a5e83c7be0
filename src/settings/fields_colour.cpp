#include "fields.h"

#include "common/colour.h"

namespace kadrel {

QColor Fields::colour(ColourKey key) const
{
    return colourFromBgr(integerOfText(key));
}

void Fields::setColour(ColourKey key, const QColor &colour)
{
    setTextOf(key.name(), QString::number(bgrFromColour(colour)));
}

} // namespace kadrel
