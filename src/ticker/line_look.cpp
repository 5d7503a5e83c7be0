#include "line_look.h"

#include "settings/fields.h"
#include "settings/keys.h"
#include "tariff.h"
#include "ticker_font.h"

#include <algorithm>

namespace kadrel {

QColor LineLook::colour(const Fields &fields, const TariffEffects &effects)
{
    return effects.colour ? tickerfont::temporaryColour(fields) : tickerfont::baseColour(fields);
}

QFont LineLook::font(const Fields &fields, const TariffEffects &effects)
{
    if (!effects.font)
        return tickerfont::baseFont(fields);
    // The temporary font keeps the base font's style; only its name and size change.
    QFont font(fields.text(key::TemporaryFontName));
    font.setPointSize(std::max(1, fields.integer(key::TemporaryFontSizePt)));
    return tickerfont::withStyle(font, fields.integer(key::FontStyle));
}

LineStyle LineLook::style(const Fields &fields, const QFont &font, const QColor &colour, Outline outline)
{
    LineStyle style;
    style.font = font;
    style.colour = colour;
    style.background = tickerfont::backgroundColour(fields);
    style.letterGapPx = fields.number(key::LetterGapPx);
    if (outline == Outline::On) {
        // A zero width with the outline switched on for this loop draws the thinnest pen.
        style.outlineWidthPx = std::max(1, fields.number(key::OutlineWidthPx));
        style.outlineColour = fields.colour(key::OutlineColour);
    }
    return style;
}

} // namespace kadrel
