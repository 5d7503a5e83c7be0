#pragma once

// A line's look: what its tariff makes of the settings — the font, its
// colour and the whole style the line is rendered in. What the tariff does
// not change is the base look, so nothing carries over from the line before.

#include "line_renderer.h"

#include <QColor>
#include <QFont>

namespace kadrel {

class Fields;
struct TariffEffects;

enum class Outline { Off, On };

class LineLook {
public:
    // The temporary colour with a colour tariff, else the base colour.
    static QColor colour(const Fields &fields, const TariffEffects &effects);
    // The temporary font's name and size in the base style with a font tariff, else the base font.
    static QFont font(const Fields &fields, const TariffEffects &effects);
    // The line's style in that font and colour: background, letter gap, and, with the outline
    // switched on, its pen (at least 1 px) and colour.
    static LineStyle style(const Fields &fields, const QFont &font, const QColor &colour, Outline outline);
};

} // namespace kadrel
