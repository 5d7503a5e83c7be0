/*
 * Turns the settings fields into the fonts and colours the string is drawn with, and writes
 * confirmed choices back. A read first asks whether the field still has its built-in look and only
 * then parses its text; NotANumber decides whether a bad text throws or gives none. Confirming a
 * font, background or temporary colour also clears the built-in mark, because a text behind a set
 * mark is not read. The fields hold all the state.
 */
#include "ticker_font.h"

#include "settings/keys.h"
#include "common/colour.h"
#include "settings/fields.h"

#include <algorithm>
#include <optional>

namespace kadrel::tickerfont {

namespace {

// The values are the bits of the number kept in key::FontStyle, so changing one changes what
// stored numbers mean. Bold and Italic must stay 1 and 2: styleName uses them as an index.
enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

// The look the fields are created with.
constexpr int builtInBackgroundBgr = 12632256;      // silver
constexpr int builtInTemporaryColourBgr = 12639424; // light green
// Blue is in the high byte and red in the low one: 65535 is 0x00FFFF, so blue 0, green 255, red
// 255.
constexpr int builtInFontColourBgr = 65535;         // yellow
constexpr int builtInFontSizePt = 36;

QFont builtInFont()
{
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::TypeWriter); // the substitute where it is not installed
    font.setPointSize(builtInFontSizePt);
    return withStyle(font, Bold);
}

} // namespace

// All four attributes are set, so a flag the font arrived with does not survive. 5 gives bold and
// underline (1 + 4); 17 is out of range and gives the plain style, not its low bit, bold.
QFont withStyle(QFont font, int style)
{
    if (style < 0 || style > 15)
        style = 0;
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    return font;
}

int styleNumber(const QFont &font)
{
    return (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) | (font.underline() ? Underline : 0)
           | (font.strikeOut() ? StrikeOut : 0);
}

QString styleName(int style)
{
    if (style < 0 || style > 15)
        return {};
    // Indexed by the two low bits, so the order must follow them: 13 (1 + 4 + 8) takes entry 1 and
    // becomes "Bold,Underline,StrikeOut".
    static const char *const weights[] = {"Normal", "Bold", "Italic", "BoldItalic"};
    QString name = QString::fromLatin1(weights[style & (Bold | Italic)]);
    if (style & Underline)
        name += QLatin1String(",Underline");
    if (style & StrikeOut)
        name += QLatin1String(",StrikeOut");
    return name;
}

namespace {

// What a field that is not a number does to a look: throws its conversion error, or leaves the look unknown.
enum class NotANumber { Throws, None };

std::optional<int> integerOf(const Fields &fields, IntKey key, NotANumber bad)
{
    return bad == NotANumber::Throws ? fields.integer(key) : fields.integerIfValid(key);
}

std::optional<QFont> baseFontOf(const Fields &fields, NotANumber bad)
{
    if (fields.hasBuiltInLook(key::FontSample))
        return builtInFont();
    // Size is read before style, so with Throws a bad size is the error reported when both are
    // bad.
    const std::optional<int> size = integerOf(fields, key::FontSizePt, bad);
    const std::optional<int> style = integerOf(fields, key::FontStyle, bad);
    if (!size || !style)
        return std::nullopt;
    QFont font(fields.text(key::FontName));
    // QFont does not accept a point size of 0 or less, so such a field gives 1 point.
    font.setPointSize(std::max(1, *size));
    return withStyle(font, *style);
}

// A colour field's colour; lookKey names the field whose built-in look it keeps until settings are applied.
std::optional<QColor> colourOf(const Fields &fields, const QString &lookKey, int builtInBgr, ColourKey key,
                               NotANumber bad)
{
    if (fields.hasBuiltInLook(lookKey))
        return colourFromBgr(builtInBgr);
    return bad == NotANumber::Throws ? fields.colour(key) : fields.colourIfValid(key);
}

// The colour hangs on the mark of key::FontSample, so font and font colour leave the built-in look
// together.
std::optional<QColor> baseColourOf(const Fields &fields, NotANumber bad)
{
    return colourOf(fields, key::FontSample, builtInFontColourBgr, key::FontColour, bad);
}

std::optional<QColor> backgroundColourOf(const Fields &fields, NotANumber bad)
{
    return colourOf(fields, key::BackgroundColour, builtInBackgroundBgr, key::BackgroundColour, bad);
}

std::optional<QColor> temporaryColourOf(const Fields &fields, NotANumber bad)
{
    return colourOf(fields, key::TemporaryColour, builtInTemporaryColourBgr, key::TemporaryColour, bad);
}

} // namespace

QFont baseFont(const Fields &fields)
{
    // Dereferenced unchecked: with Throws a bad field leaves by exception before an empty optional
    // could be returned.
    return *baseFontOf(fields, NotANumber::Throws);
}

QColor baseColour(const Fields &fields)
{
    return *baseColourOf(fields, NotANumber::Throws);
}

QColor backgroundColour(const Fields &fields)
{
    return *backgroundColourOf(fields, NotANumber::Throws);
}

QColor temporaryColour(const Fields &fields)
{
    return *temporaryColourOf(fields, NotANumber::Throws);
}

std::optional<QFont> baseFontIfValid(const Fields &fields)
{
    return baseFontOf(fields, NotANumber::None);
}

std::optional<QColor> baseColourIfValid(const Fields &fields)
{
    return baseColourOf(fields, NotANumber::None);
}

std::optional<QColor> backgroundColourIfValid(const Fields &fields)
{
    return backgroundColourOf(fields, NotANumber::None);
}

std::optional<QColor> temporaryColourIfValid(const Fields &fields)
{
    return temporaryColourOf(fields, NotANumber::None);
}

void keepBuiltInLook(Fields &fields)
{
    for (const char *field : {key::FontSample.name(), key::BackgroundColour.name(), key::TemporaryColour.name()})
        fields.setBuiltInLook(field, true);
}

void confirmFontChoice(Fields &fields, const QFont &font, const QColor &colour)
{
    // Clearing the mark brings the name, size, style and colour texts into use, so all of them are
    // written here; one left out would show its old value.
    fields.setBuiltInLook(key::FontSample, false);
    const int style = styleNumber(font);
    fields.setText(key::FontStyle, QString::number(style));
    fields.setText(key::FontStyleName, styleName(style));
    fields.setText(key::FontName, font.family());
    fields.setText(key::FontSizePt, QString::number(font.pointSize()));
    fields.setColour(key::FontColour, colour);
}

void confirmBackgroundChoice(Fields &fields, const QColor &colour)
{
    fields.setBuiltInLook(key::BackgroundColour, false);
    fields.setColour(key::BackgroundColour, colour);
}

void confirmOutlineColourChoice(Fields &fields, const QColor &colour)
{
    fields.setColour(key::OutlineColour, colour);
}

void confirmTemporaryColourChoice(Fields &fields, const QColor &colour)
{
    fields.setBuiltInLook(key::TemporaryColour, false);
    fields.setColour(key::TemporaryColour, colour);
}

void confirmTemporaryFontChoice(Fields &fields, const QFont &font)
{
    fields.setText(key::TemporaryFontName, font.family());
    fields.setText(key::TemporaryFontSizePt, QString::number(font.pointSize()));
}

} // namespace kadrel::tickerfont
