/*
 * Checks how a tariff line is read and what each tariff number changes, and how the font and
 * colour choices travel through the text fields. A choice is written by the confirm functions into
 * a Fields object as text and read back from it by the base font and colour readings, so writer
 * and reader must agree on the style number and the colour byte order. A test that needs fields
 * builds its own from the component table and thus starts from the default values.
 */
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "ticker/tariff.h"
#include "ticker/ticker_font.h"
#include "ticker/ticker_texts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kadrel;

namespace {

// Each character that is not a digit becomes 0 and the length stays, so -3 turns into 03 and is
// read as 3. An empty line and a number beyond the int range are read as 0; 2147483647 is the
// largest that still fits.
TEST(Tariff, LineIsCorrectedDigitByDigitAndReadAsANumber)
{
    struct Case {
        const char *line;
        const char *corrected;
        int number;
    } cases[] = {
        {"5", "5", 5},
        {"a1", "01", 1},
        {"2 ", "20", 20},
        {"12", "12", 12},
        {"", "", 0},
        {"-3", "03", 3},
        {"99999999999", "99999999999", 0},
        {"2147483647", "2147483647", 2147483647},
    };
    for (const Case &c : cases) {
        const QString corrected = tariff::corrected(QString::fromUtf8(c.line));
        EXPECT_EQ(corrected, QString::fromUtf8(c.corrected)) << c.line;
        EXPECT_EQ(tariff::numberOf(corrected), c.number) << c.line;
    }
}

// The place in the table is the tariff number. Numbers outside 0 to 9 have no effect at all: 12 is
// not a combination of 1 and 2. This matters because a correction can give such a number, as 2
// followed by a space gives 20.
TEST(Tariff, EffectsOfEveryNumber)
{
    // stop, colour, slow-down, font
    const char *table[] = {"....", "S...", ".C..", "..T.", "...F", "SC..", "S..F", ".CT.", ".C.F", "..TF"};
    for (int n = 0; n < 10; ++n) {
        const TariffEffects e = tariff::effectsOf(n);
        const std::string got =
            std::string(e.stop ? "S" : ".") + (e.colour ? "C" : ".") + (e.slowDown ? "T" : ".") + (e.font ? "F" : ".");
        EXPECT_EQ(got, table[n]) << n;
    }
    for (int n : {-1, 10, 20, 12}) {
        const TariffEffects e = tariff::effectsOf(n);
        EXPECT_FALSE(e.stop || e.colour || e.slowDown || e.font) << n;
    }
    EXPECT_EQ(tariff::caption(0), QStringLiteral("0 Базовый"));
    EXPECT_EQ(tariff::caption(9), QStringLiteral("9 Тормоз/Шрифт- сочетание тарифов"));
}

TEST(Tariff, AStopPointBeyondTheWindowWidthIsToldButKept)
{
    Fields fields(componentTable());
    RecordingNotifier notifier;
    QObject context;
    tariff::watchStopPoint(fields, notifier, &context);
    fields.setNumber(key::StopPointPx, 400);
    EXPECT_TRUE(notifier.messages.empty()) << "the default width is 400";
    fields.setNumber(key::StopPointPx, 401);
    EXPECT_EQ(notifier.messages, std::vector<QString>{QString::fromUtf8(text::StopPointBeyondWidth)});
    EXPECT_EQ(fields.number(key::StopPointPx), 401);
    // With a width that is no number there is nothing to compare with, so 402 brings no second
    // message, and no error either.
    fields.setText(key::TickerWidthPx, QStringLiteral("wide"));
    fields.setNumber(key::StopPointPx, 402);
    EXPECT_EQ(notifier.messages.size(), 1u);
}

TEST(TickerFont, TemporaryColourAndFontChoicesWriteTheTariffFields)
{
    Fields fields(componentTable());
    tickerfont::confirmTemporaryColourChoice(fields, QColor(0, 0, 255));
    // The red byte is the lowest and the blue byte the highest in a colour field, the reverse of
    // the usual notation: pure blue is 0xFF0000, kept as decimal text.
    EXPECT_EQ(fields.text(key::TemporaryColour), QString::number(0xFF0000));
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(18);
    tickerfont::confirmTemporaryFontChoice(fields, font);
    EXPECT_EQ(fields.text(key::TemporaryFontName), QStringLiteral("Courier"));
    EXPECT_EQ(fields.text(key::TemporaryFontSizePt), QStringLiteral("18"));
}

// The style number is a sum: 1 bold, 2 italic, 4 underline, 8 strike-out. So 7 is 1 + 2 + 4,
// BoldItalic,Underline. Both directions are checked for 0 to 15; 16 has none of these bits and
// gives a plain font.
TEST(TickerFont, StyleNamesByNumber)
{
    const char *names[] = {"Normal",
                           "Bold",
                           "Italic",
                           "BoldItalic",
                           "Normal,Underline",
                           "Bold,Underline",
                           "Italic,Underline",
                           "BoldItalic,Underline",
                           "Normal,StrikeOut",
                           "Bold,StrikeOut",
                           "Italic,StrikeOut",
                           "BoldItalic,StrikeOut",
                           "Normal,Underline,StrikeOut",
                           "Bold,Underline,StrikeOut",
                           "Italic,Underline,StrikeOut",
                           "BoldItalic,Underline,StrikeOut"};
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(tickerfont::styleName(n), QString::fromLatin1(names[n])) << n;
        EXPECT_EQ(tickerfont::styleNumber(tickerfont::withStyle(QFont(), n)), n);
    }
    EXPECT_EQ(tickerfont::styleNumber(tickerfont::withStyle(QFont(), 16)), 0);
}

TEST(TickerFont, FontChoiceWritesTheFieldsTheBaseFontIsReadFrom)
{
    Fields fields(componentTable());
    QFont chosen(QStringLiteral("Arial"));
    chosen.setPointSize(40);
    chosen.setBold(true);
    chosen.setUnderline(true);
    tickerfont::confirmFontChoice(fields, chosen, QColor(0x11, 0x22, 0x33));
    // Bold is 1 and underline 4, together 5. The number and the name are two fields written by the
    // same choice and must say the same.
    EXPECT_EQ(fields.text(key::FontStyle), QStringLiteral("5"));
    EXPECT_EQ(fields.text(key::FontStyleName), QStringLiteral("Bold,Underline"));
    EXPECT_EQ(fields.text(key::FontName), QStringLiteral("Arial"));
    EXPECT_EQ(fields.text(key::FontSizePt), QStringLiteral("40"));
    EXPECT_EQ(fields.text(key::FontColour), QString::number(0x332211));

    // Family, size, style and colour are read back through the fields, which shows that both sides
    // use the same keys and the same encoding.
    const QFont base = tickerfont::baseFont(fields);
    EXPECT_EQ(base.family(), QStringLiteral("Arial"));
    EXPECT_EQ(base.pointSize(), 40);
    EXPECT_TRUE(base.bold() && base.underline() && !base.italic() && !base.strikeOut());
    EXPECT_EQ(tickerfont::baseColour(fields), QColor(0x11, 0x22, 0x33));

    tickerfont::confirmBackgroundChoice(fields, QColor(1, 2, 3));
    EXPECT_EQ(fields.text(key::BackgroundColour), QString::number(0x030201));
    tickerfont::confirmOutlineColourChoice(fields, QColor(255, 0, 0));
    EXPECT_EQ(fields.text(key::OutlineColour), QStringLiteral("255"));
}

TEST(TickerFont, DefaultsGiveVerdana32Yellow)
{
    Fields fields(componentTable());
    const QFont base = tickerfont::baseFont(fields);
    EXPECT_EQ(base.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(base.pointSize(), 32);
    EXPECT_EQ(tickerfont::styleNumber(base), 0);
    EXPECT_EQ(tickerfont::baseColour(fields), QColor(255, 255, 0));
    // A size that is no number is an error, not a silent return to 32.
    fields.setText(key::FontSizePt, QStringLiteral("big"));
    EXPECT_THROW(tickerfont::baseFont(fields), Error);
}

// A look field that is no number: the reading throws its conversion error, the IfValid reading gives none;
// a field that keeps its built-in look gives that look either way.
TEST(TickerFont, ALookFieldThatIsNoNumberThrowsOrGivesNone)
{
    // Each row pairs the two readings of one field, so that both are tried on the same text. The
    // font readings depend on size and style alike, hence two rows call the same functions.
    const struct {
        const char *field;
        std::function<bool(const Fields &)> readsNone; // the IfValid reading is empty
        std::function<void(const Fields &)> read;      // the throwing reading
    } cases[] = {
        {key::FontSizePt.name(), [](const Fields &f) { return !tickerfont::baseFontIfValid(f); },
         [](const Fields &f) { tickerfont::baseFont(f); }},
        {key::FontStyle.name(), [](const Fields &f) { return !tickerfont::baseFontIfValid(f); },
         [](const Fields &f) { tickerfont::baseFont(f); }},
        {key::FontColour.name(), [](const Fields &f) { return !tickerfont::baseColourIfValid(f); },
         [](const Fields &f) { tickerfont::baseColour(f); }},
        {key::BackgroundColour.name(), [](const Fields &f) { return !tickerfont::backgroundColourIfValid(f); },
         [](const Fields &f) { tickerfont::backgroundColour(f); }},
        {key::TemporaryColour.name(), [](const Fields &f) { return !tickerfont::temporaryColourIfValid(f); },
         [](const Fields &f) { tickerfont::temporaryColour(f); }},
    };
    for (const auto &c : cases) {
        Fields fields(componentTable());
        EXPECT_FALSE(c.readsNone(fields)) << c.field;
        // Both parts of this text are digits, but the space makes the whole no number; a reading
        // that stopped at the first bad character would take it for 4.
        fields.setTextOf(QString::fromLatin1(c.field), QStringLiteral("4 0"));
        EXPECT_TRUE(c.readsNone(fields)) << c.field;
        try {
            c.read(fields);
            ADD_FAILURE() << c.field << " read without an error";
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), QStringLiteral("'4 0' is not a valid integer value")) << c.field;
        }
        // The field still holds the bad text here, so a reading that succeeds now cannot have come
        // from it.
        tickerfont::keepBuiltInLook(fields);
        EXPECT_FALSE(c.readsNone(fields)) << c.field << ": the built-in look";
        EXPECT_NO_THROW(c.read(fields)) << c.field;
    }
    Fields fields(componentTable());
    tickerfont::keepBuiltInLook(fields);
    EXPECT_EQ(tickerfont::baseFontIfValid(fields), tickerfont::baseFont(fields));
    EXPECT_EQ(tickerfont::backgroundColourIfValid(fields), tickerfont::backgroundColour(fields));
}

} // namespace
