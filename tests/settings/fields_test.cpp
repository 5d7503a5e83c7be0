/*
 * Exercises typed reads and writes of setting fields against a small table declared here, with
 * rows for edit, spin, check, combo and button. Each test builds its own Fields from that table,
 * so a value written in one test does not reach the next. Keys that do not match the kind of their
 * row are tested twice: at compile time through keysFitRows, and at run time through the
 * std::logic_error that the accessors throw.
 */
#include "common/error.h"
#include "settings/fields.h"

#include <QColor>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kadrel;

namespace {
constexpr IntKey stopHold{"SCEdit3"};
constexpr NumberKey pauseMs{"SpinEdit1"};
constexpr BoolKey transparent{"SCCheckBox9"};
constexpr ColourKey background{"SCEdit13"};
constexpr TextKey fontName{"SCEdit6"};
constexpr ChoiceKey player{"ComboBox2"};
constexpr ComponentKey start{"SCButton1"};

constexpr Component table[] = {
    {.name = stopHold, .kind = Kind::Edit, .value = "500", .integer = true},
    {.name = pauseMs, .kind = Kind::Spin, .value = "2", .minimum = 0, .maximum = 1000},
    {.name = transparent, .kind = Kind::Check, .value = "True"},
    {.name = background, .kind = Kind::Edit, .value = "84214", .minimum = 0, .maximum = 0xFFFFFF, .integer = true},
    {.name = fontName, .kind = Kind::Edit, .value = "Verdana"},
    {.name = player, .kind = Kind::Combo, .value = "Встроенный"},
    {.name = start, .kind = Kind::Button, .caption = "Старт", .hint = "Запустить"},
};
static_assert(keysFitRows(table));

// A row whose key constant is of another kind is refused when the table is compiled.
constexpr Component mismatched[] = {{.name = pauseMs, .kind = Kind::Check}};
static_assert(!keysFitRows(mismatched));
} // namespace

TEST(Fields, HoldDefaultsTypedValuesAndSignalChangesPerKey)
{
    Fields fields(table);
    EXPECT_EQ(fields.integer(stopHold), 500);
    EXPECT_EQ(fields.number(pauseMs), 2);
    EXPECT_TRUE(fields.isOn(transparent));
    EXPECT_EQ(fields.text(fontName), "Verdana");
    EXPECT_EQ(fields.choice(player), "Встроенный");
    EXPECT_EQ(fields.valueText(transparent), "True");
    EXPECT_EQ(fields.caption(start), QStringLiteral("Старт"));

    int spinChanges = 0;
    QObject context;
    // Watching is per key: the edit of stopHold below must not count. The first setNumber moves
    // the value from 2 to 7 and counts once; the second stores the same 7 and must stay silent, so
    // the total is 1.
    fields.watch(pauseMs, &context, [&] { ++spinChanges; });
    fields.setText(stopHold, "abc");
    fields.setNumber(pauseMs, 7);
    fields.setNumber(pauseMs, 7);
    EXPECT_EQ(spinChanges, 1);
    try {
        // Storing "abc" raised nothing; the error comes only when the text is read as a number.
        // FAIL is reached only if this read does not throw.
        fields.integer(stopHold);
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), "'abc' is not a valid integer value");
    }
}

TEST(Fields, ReadAWholeNumberFromANumberFieldOrATextFieldAndStoreItAsEachHoldsIt)
{
    Fields fields(table);
    EXPECT_EQ(fields.integer(pauseMs), 2);
    fields.setInteger(pauseMs, 5000);
    EXPECT_EQ(fields.number(pauseMs), 1000) << "kept within the number field's range";
    // This row sets no minimum, so a negative number is stored as it is, in decimal text.
    fields.setInteger(stopHold, -3);
    EXPECT_EQ(fields.text(stopHold), "-3");
}

TEST(Fields, AWholeNumberOrColourThatIsNoNumberReadsAsNoneWhereTheCallerAsksForIt)
{
    Fields fields(table);
    EXPECT_EQ(fields.integerIfValid(pauseMs), 2);
    // Spaces around the number are accepted, while trailing letters, as in "12px" below, make the
    // whole text no number.
    fields.setText(stopHold, " 12 ");
    EXPECT_EQ(fields.integerIfValid(stopHold), 12);
    fields.setText(stopHold, "12px");
    EXPECT_EQ(fields.integerIfValid(stopHold), std::nullopt);
    fields.setText(background, "-5");
    EXPECT_EQ(fields.colourIfValid(background), QColor(0, 0, 0)) << "kept within the range, as colour() reads it";
    fields.setText(background, "blue");
    EXPECT_EQ(fields.colourIfValid(background), std::nullopt);
}

TEST(Fields, ReadAndWriteColoursAsTheirDecimalBgrText)
{
    Fields fields(table);
    // The lowest byte is red: 0xF6 is red, 0x48 green and 0x01 blue.
    EXPECT_EQ(fields.colour(background), QColor(0xF6, 0x48, 0x01)); // 84214 = 0x0148F6
    fields.setColour(background, QColor(1, 2, 3));
    // Red 1, green 2 and blue 3 give 0x030201, so the field holds the text "197121".
    EXPECT_EQ(fields.text(background), QString::number(0x030201));
    EXPECT_EQ(fields.colour(background), QColor(1, 2, 3));
    fields.setText(background, "blue");
    EXPECT_THROW(fields.colour(background), Error);
}

TEST(Fields, RefuseAKeyMadeAtRunTimeForARowOfAnotherKind)
{
    Fields fields(table);
    // Building a key from another key's name gets past the compile-time check, so the accessor
    // itself has to compare the kinds.
    EXPECT_THROW(fields.isOn(BoolKey(pauseMs.name())), std::logic_error);
    EXPECT_THROW(fields.number(NumberKey(transparent.name())), std::logic_error);
    EXPECT_THROW(fields.text(TextKey(player.name())), std::logic_error);
    EXPECT_THROW(fields.textOf(QString(pauseMs)), std::logic_error);
    // By the name in its row, the table-driven code reaches texts and choices alike.
    fields.setTextOf(QString(player), QStringLiteral("BSPlayer"));
    EXPECT_EQ(fields.choice(player), "BSPlayer");
}
