// A line's look by what its tariff does: font, colour and style.

#include "settings/component_table.h"
#include "settings/fields.h"
#include "settings/keys.h"
#include "ticker/line_look.h"
#include "ticker/tariff.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

const QColor baseColour(10, 20, 30);
// Differs from baseColour in each channel, so a colour taken from the wrong field fails the
// comparison.
const QColor temporaryColour(200, 100, 50);

// One row pairs the effects handed to LineLook with the family, size and colour that must come
// back. Bold and italic have no column because each row expects both.
struct LookCase {
    const char *name;
    TariffEffects effects;
    const char *family;
    int sizePt;
    QColor colour;
};

const LookCase looks[] = {
    {"BaseLine", {}, "DejaVu Sans", 20, baseColour},
    {"ColourTariff", {.colour = true}, "DejaVu Sans", 20, temporaryColour},
    {"FontTariffKeepsTheBaseStyle", {.font = true}, "DejaVu Serif", 31, baseColour},
    {"ColourAndFont", {.colour = true, .font = true}, "DejaVu Serif", 31, temporaryColour},
    {"StopAndSlowDownLeaveTheLook", {.stop = true, .slowDown = true}, "DejaVu Sans", 20, baseColour},
};

class LineLookTest : public testing::TestWithParam<LookCase> {
protected:
    LineLookTest()
    {
        fields.setText(key::FontName, QStringLiteral("DejaVu Sans"));
        fields.setText(key::FontSizePt, QStringLiteral("20"));
        fields.setText(key::FontStyle, QStringLiteral("3")); // bold, italic
        fields.setColour(key::FontColour, baseColour);
        fields.setColour(key::TemporaryColour, temporaryColour);
        fields.setText(key::TemporaryFontName, QStringLiteral("DejaVu Serif"));
        fields.setText(key::TemporaryFontSizePt, QStringLiteral("31"));
    }
    // Built before the constructor's body fills it, and anew for each row, so no case sees
    // settings left by another.
    Fields fields{componentTable()};
};

TEST_P(LineLookTest, TheTariffChangesWhatItNamesAndTheRestIsTheBase)
{
    const LookCase c = GetParam();
    const QFont font = LineLook::font(fields, c.effects);
    EXPECT_EQ(font.family(), QString::fromUtf8(c.family));
    EXPECT_EQ(font.pointSize(), c.sizePt);
    // The fixture sets a style for the base font only, so the rows that switch to DejaVu Serif
    // must still take bold and italic from the base style 3.
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(LineLook::colour(fields, c.effects), c.colour);
}

// The row's name becomes the suffix of the test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LineLookTest, testing::ValuesIn(looks),
                         [](const testing::TestParamInfo<LookCase> &info) { return std::string(info.param.name); });

TEST(LineLook, TheOutlineSwitchedOnDrawsAtLeastTheThinnestPen)
{
    Fields fields{componentTable()};
    // Width 0 is where the switch matters: On raises it to 1, Off gives 0.
    fields.setNumber(key::OutlineWidthPx, 0);
    fields.setNumber(key::LetterGapPx, 3);
    const LineStyle on = LineLook::style(fields, QFont(), Qt::red, Outline::On);
    EXPECT_EQ(on.outlineWidthPx, 1);
    EXPECT_EQ(on.outlineColour, fields.colour(key::OutlineColour));
    EXPECT_EQ(on.letterGapPx, 3);
    EXPECT_EQ(on.colour, QColor(Qt::red));
    EXPECT_EQ(on.background, fields.colour(key::BackgroundColour));
    EXPECT_EQ(LineLook::style(fields, QFont(), Qt::red, Outline::Off).outlineWidthPx, 0);
}

} // namespace
