#include "ticker_font.h"

#include "settings/keys.h"
#include "common/colour.h"
#include "settings/fields.h"

#include <algorithm>

namespace kadrel::tickerfont {

namespace {

enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

// The look the fields are created with.
constexpr int builtInBackgroundBgr = 12632256;      // silver
constexpr int builtInTemporaryColourBgr = 12639424; // light green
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
    static const char *const weights[] = {"Normal", "Bold", "Italic", "BoldItalic"};
    QString name = QString::fromLatin1(weights[style & (Bold | Italic)]);
    if (style & Underline)
        name += QLatin1String(",Underline");
    if (style & StrikeOut)
        name += QLatin1String(",StrikeOut");
    return name;
}

QFont baseFont(const Fields &fields)
{
    if (fields.hasBuiltInLook(key::FontSample))
        return builtInFont();
    QFont font(fields.text(key::FontName));
    font.setPointSize(std::max(1, fields.integer(key::FontSizePt)));
    return withStyle(font, fields.integer(key::FontStyle));
}

QColor baseColour(const Fields &fields)
{
    return fields.hasBuiltInLook(key::FontSample) ? colourFromBgr(builtInFontColourBgr)
                                                  : fields.colour(key::FontColour);
}

QColor backgroundColour(const Fields &fields)
{
    return fields.hasBuiltInLook(key::BackgroundColour) ? colourFromBgr(builtInBackgroundBgr)
                                                        : fields.colour(key::BackgroundColour);
}

QColor temporaryColour(const Fields &fields)
{
    return fields.hasBuiltInLook(key::TemporaryColour) ? colourFromBgr(builtInTemporaryColourBgr)
                                                       : fields.colour(key::TemporaryColour);
}

void keepBuiltInLook(Fields &fields)
{
    for (const char *field : {key::FontSample.name(), key::BackgroundColour.name(), key::TemporaryColour.name()})
        fields.setBuiltInLook(field, true);
}

void confirmFontChoice(Fields &fields, const QFont &font, const QColor &colour)
{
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
