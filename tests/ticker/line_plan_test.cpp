// A line's plan by its tariff, its stop marker and the font the line before left in force.

#include "common/error.h"
#include "settings/component_table.h"
#include "settings/fields.h"
#include "settings/keys.h"
#include "ticker/line_plan.h"
#include "ticker/tariff.h"
#include "ticker/ticker_font.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

const QColor baseColour(10, 20, 30);
const QColor temporaryColour(200, 100, 50);
// What the line before left: unlike both configured colours, so a plan that kept it can be told
// from one that set the base or the temporary colour.
const QColor colourBefore(1, 2, 3);
constexpr int windowWidthPx = 600;
constexpr int stopPointPx = 40;

// Fixture whose base and temporary settings differ in family, size, colour and pause (20 against
// 31 pt, 2 against 7 ms), so each assertion shows which of the two the plan took.
class LinePlanTest : public testing::Test {
protected:
    LinePlanTest()
    {
        fields.setText(key::FontName, QStringLiteral("DejaVu Sans"));
        fields.setText(key::FontSizePt, QStringLiteral("20"));
        fields.setText(key::FontStyle, QStringLiteral("1")); // bold
        fields.setColour(key::FontColour, baseColour);
        fields.setColour(key::TemporaryColour, temporaryColour);
        fields.setText(key::TemporaryFontName, QStringLiteral("DejaVu Serif"));
        fields.setText(key::TemporaryFontSizePt, QStringLiteral("31"));
        fields.setNumber(key::TickerPauseMs, 2);
        fields.setNumber(key::TemporaryPauseMs, 7);
        fields.setNumber(key::LetterGapPx, 3);
        fields.setNumber(key::StopPointPx, stopPointPx);
        fields.setText(key::StopHoldMs, QStringLiteral("500"));
        fields.setText(key::StopMarker, QStringLiteral("]"));
    }

    // Builds the input for one line. The font before is the caller's choice, while the colour
    // before and the delay of 99 are fixed; 99 matches neither configured pause, so finding it in
    // a plan means that the pause step did not run.
    LineInput input(const QString &text, const QString &tariff, const QFont &fontBefore) const
    {
        return {.text = text,
                .tariff = tariff,
                .before = {fontBefore, colourBefore, 99},
                .outline = Outline::On,
                .windowWidthPx = windowWidthPx,
                .key = QColor(Qt::black)};
    }

    // At 60 pt it is larger than both the base and the temporary font, so a strip height taken
    // from the wrong font does not match.
    QFont bigFont() const
    {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(60);
        return font;
    }

    Fields fields{componentTable()};
};

// Each tariff, with and without the marker in the line, after a line in the base font and after one in a
// much larger font.
TEST_F(LinePlanTest, EachTariffChangesItsOwnLookPauseAndStopAndTheStripKeepsTheHeightBeforeIt)
{
    const QFont base = tickerfont::baseFont(fields);
    // Ten tariffs, with and without a marker, after two fonts: 40 plans in all.
    for (int number = 0; number <= 9; ++number)
        for (const bool marker : {true, false})
            for (const QFont &before : {base, bigFont()}) {
                const QString text = marker ? QStringLiteral("Скидки ] сегодня ") : QStringLiteral("без маркера ");
                const QString context = QStringLiteral("tariff %1, %2 marker, after %3 pt")
                                            .arg(number)
                                            .arg(marker ? "with" : "no")
                                            .arg(before.pointSize());
                SCOPED_TRACE(context.toStdString());
                // The expectations follow effectsOf, so this test checks that the plan obeys the
                // effects, not which number has which effect.
                const TariffEffects effects = tariff::effectsOf(number);
                const LinePlan plan = LinePlan::of(fields, input(text, QString::number(number), before));

                EXPECT_TRUE(plan.isClean());
                EXPECT_EQ(plan.strip.text, text);
                EXPECT_EQ(plan.colour, effects.colour ? temporaryColour : baseColour);
                EXPECT_EQ(plan.font.family(),
                          effects.font ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
                EXPECT_EQ(plan.font.pointSize(), effects.font ? 31 : 20);
                EXPECT_TRUE(plan.font.bold()) << "the temporary font keeps the base style";
                EXPECT_EQ(plan.strip.style.font, plan.font);
                EXPECT_EQ(plan.strip.style.colour, plan.colour);
                EXPECT_EQ(plan.strip.style.letterGapPx, 3);
                EXPECT_GT(plan.strip.style.outlineWidthPx, 0);
                EXPECT_EQ(plan.strip.key, QColor(Qt::black));
                // The 5 px on top of the text height are the same margin that LineRenderer::render
                // gives its own image. For tariffs with the font effect the strip is thus drawn in
                // one font and sized by another.
                EXPECT_EQ(plan.strip.heightPx, LineRenderer::textHeight(before) + 5)
                    << "the height comes from the font in force before the line's tariff";
                EXPECT_EQ(plan.delayMs, effects.slowDown ? 7 : 2);

                // This has to be an ASSERT: the lines below read the stop, and a mismatch must end
                // the test before an empty optional is dereferenced.
                ASSERT_EQ(plan.stop.has_value(), effects.stop);
                if (!plan.stop)
                    continue;
                // The marker stands at index 7, after the six letters and the space of the first
                // word, so the offset is the width of those 7 characters in the line's final
                // style. Without a marker the prefix is empty and the offset is 0.
                const qint64 offsetPx = LineRenderer::prefixWidth(text, marker ? 7 : 0, plan.strip.style);
                EXPECT_EQ(plan.stop->offsetPx, offsetPx);
                EXPECT_EQ(marker, offsetPx > 0);
                // With a 600 px window and the stop point at 40 the margin is 560 plus the offset,
                // so a line without a marker has exactly 560.
                EXPECT_EQ(plan.stop->marginPx, windowWidthPx + offsetPx - stopPointPx);
                // The field holds milliseconds and the plan microseconds: 500 becomes 500,000.
                EXPECT_EQ(plan.stop->holdUs, 500'000);
            }
}

TEST_F(LinePlanTest, AStopPlanFollowsItsFields)
{
    fields.setNumber(key::TemporaryPauseMs, -50);
    fields.setText(key::StopHoldMs, QStringLiteral("-5"));
    // Tariff 1 stops the line and tariff 3 slows it down, so each negative field is read through a
    // tariff that uses it. Both values are raised to 0 and neither is reported as a fault.
    const LinePlan negative = LinePlan::of(fields, input(QStringLiteral("]x "), QStringLiteral("1"), QFont()));
    ASSERT_TRUE(negative.stop.has_value());
    EXPECT_EQ(negative.stop->holdUs, 0) << "a negative hold counts as none";
    EXPECT_EQ(negative.stop->offsetPx, 0) << "a marker first stops the line's left edge";
    EXPECT_EQ(LinePlan::of(fields, input(QStringLiteral("x "), QStringLiteral("3"), QFont())).delayMs, 0)
        << "a negative slow-down counts as 0";

    fields.setText(key::StopHoldMs, QStringLiteral("soon"));
    const LinePlan noHold = LinePlan::of(fields, input(QStringLiteral("a]b "), QStringLiteral("5"), QFont()));
    ASSERT_TRUE(noHold.stop.has_value());
    // An unreadable hold is not the same as no hold: "-5" gives 0, while "soon" gives an empty
    // optional inside a stop that still exists. Code that uses the hold has to tell the two apart.
    EXPECT_FALSE(noHold.stop->holdUs.has_value());
    EXPECT_TRUE(noHold.isClean()) << "the hold is reported by the short-stop check at every step";
    // Asked directly, the same field throws; LinePlan::of turns that failure into the empty hold
    // seen above.
    EXPECT_THROW(LinePlan::stopHoldUs(fields), Error);
}

// A tariff step that fails leaves the steps after it undone: what the line before left stays.
TEST_F(LinePlanTest, AFailingTariffStepKeepsWhatTheLineBeforeLeftForTheStepsAfterIt)
{
    // Breaks the font step only. Colour and pause stay readable, so whatever they lack in the plan
    // is due to the order of the steps.
    fields.setText(key::TemporaryFontSizePt, QStringLiteral("large"));
    const QFont before = bigFont();
    // The expected values show how far each tariff got before its font step failed. Tariff 8 has
    // already set the temporary colour but keeps delay 99; tariff 9 has already set delay 7 but
    // keeps the colour before.
    const struct {
        const char *tariff;
        QColor colour;
        int delayMs;
    } cases[] = {
        {"4", colourBefore, 99},    // the font fails before the base colour and pause
        {"8", temporaryColour, 99}, // the temporary colour comes first
        {"9", colourBefore, 7},     // the slow-down comes first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tariff);
        const LinePlan plan = LinePlan::of(fields, input(QStringLiteral("a]b "), QString::fromUtf8(c.tariff), before));
        EXPECT_FALSE(plan.tariffFault.isEmpty());
        EXPECT_TRUE(plan.drawingFault.isEmpty()) << "the line is still drawn";
        EXPECT_EQ(plan.font, before);
        EXPECT_EQ(plan.colour, c.colour);
        EXPECT_EQ(plan.delayMs, c.delayMs);
        // The strip must use the same font as the plan, so the failed step cannot leave the two
        // apart.
        EXPECT_EQ(plan.strip.style.font, before);
    }
}

TEST_F(LinePlanTest, ABadColourLeavesTheLineUndrawnAndItsStopWithoutOffset)
{
    // The background is needed for drawing but not by the tariff steps, so the failure must land
    // in drawingFault and leave tariffFault empty.
    fields.setText(key::BackgroundColour, QStringLiteral("blue"));
    const LinePlan plan = LinePlan::of(fields, input(QStringLiteral("abc]d "), QStringLiteral("1"), QFont()));
    EXPECT_TRUE(plan.tariffFault.isEmpty());
    EXPECT_FALSE(plan.drawingFault.isEmpty());
    ASSERT_TRUE(plan.stop.has_value()) << "the stop is pending all the same";
    EXPECT_EQ(plan.stop->offsetPx, 0);
    // The marker stands after three letters, yet the offset counts as 0 here, which leaves 600 -
    // 40 = 560.
    EXPECT_EQ(plan.stop->marginPx, windowWidthPx - stopPointPx);
}

} // namespace
