#pragma once

// The ticker's base font: name key::FontName, size key::FontSizePt (points),
// style number key::FontStyle (1 bold + 2 italic + 4 underline + 8 strike-out)
// and colour key::FontColour, and what a confirmed font, background or
// outline colour choice writes into the fields.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace kadrel {

class Fields;

namespace tickerfont {

// The look the string is drawn in. While the font sample key::FontSample and
// the colour fields key::BackgroundColour and key::TemporaryColour keep their
// built-in look (nothing has applied the settings: a first start without
// "kadrel.cfg"), it is that look: Lucida Console 36 bold yellow (or the
// nearest fixed-pitch font), a silver background, a light green temporary
// colour. Otherwise it comes from the texts; throws the conversion error
// when one is not a number. A style outside 0..15 leaves the style plain.
QFont baseFont(const Fields &fields);
QColor baseColour(const Fields &fields);
QColor backgroundColour(const Fields &fields);
QColor temporaryColour(const Fields &fields);
// The same looks, or none where a field is not a number (a fall-back the caller names).
std::optional<QFont> baseFontIfValid(const Fields &fields);
std::optional<QColor> baseColourIfValid(const Fields &fields);
std::optional<QColor> backgroundColourIfValid(const Fields &fields);
std::optional<QColor> temporaryColourIfValid(const Fields &fields);
// The start-up found no settings to apply: the three fields keep their built-in look.
void keepBuiltInLook(Fields &fields);

QFont withStyle(QFont font, int styleNumber);
int styleNumber(const QFont &font);
// 0 "Normal" .. 15 "BoldItalic,Underline,StrikeOut"; empty outside 0..15.
QString styleName(int styleNumber);

// Font choice key::FontButton: key::FontStyle, key::FontStyleName, key::FontName, key::FontSizePt,
// key::FontColour.
void confirmFontChoice(Fields &fields, const QFont &font, const QColor &colour);
// Background colour key::BackgroundButton: key::BackgroundColour.
void confirmBackgroundChoice(Fields &fields, const QColor &colour);
// Outline colour key::OutlineColourButton: key::OutlineColour.
void confirmOutlineColourChoice(Fields &fields, const QColor &colour);
// The colour tariff's colour (a click on key::TemporaryColour): key::TemporaryColour.
void confirmTemporaryColourChoice(Fields &fields, const QColor &colour);
// The font tariff's font (a click on key::TemporaryFontName or key::TemporaryFontSizePt):
// key::TemporaryFontName := name, key::TemporaryFontSizePt := size.
void confirmTemporaryFontChoice(Fields &fields, const QFont &font);

} // namespace tickerfont

} // namespace kadrel
