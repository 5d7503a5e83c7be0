// Plan lines read by position, the date-time form with its year window, blank
// lines and line ends, and the search for the first line not before a moment.

#include "common/error.h"
#include "common/text_file.h"
#include "dispatcher/plan_date_time.h"
#include "dispatcher/plan_line.h"
#include "dispatcher/plan_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Feeds hand-written plan lines to PlanLine, readPlanDateTime and PlanList and checks what they
// read, reject and find. A table of lines runs through one loop that compares fields cut from
// fixed places, and the current year is passed in as a number so that results do not depend on the
// day of the run. The list tests load or set rows, then search them with a sort key made from a
// local moment. Conversion failures surface as Error, whose text quotes the field that could not
// be read.
struct LineCase {
    const char *line;
    const char *start; // "dd.MM.yyyy hh:mm:ss", or "" for a conversion error
    const char *stop;
    char16_t letter; // 0 = empty
    int slot;        // 0 = no slot
    // First character of the two-character third field, so z0 gives z. Zero stands for a null
    // QChar, expected when the line ends before that field.
    char16_t hold;
    const char *typeCode;
};

// Counting from 0, the start takes places 0 to 16, the type letter and slot digit stand at 18 and
// 19, the hold character at 21, and the stop begins at 24. The title row shows that nothing else
// is checked: its place 18 holds л and place 19 holds ю, which is no digit, so the slot is 0.
const LineCase lineCases[] = {
    {"13.10.10 12:10:30|s1|00|13.10.10 13:50:30", "13.10.2010 12:10:30", "13.10.2010 13:50:30", u's', 1, u'0', "s1"},
    {"13.10.10 12:10:30|k1|z0|13.10.10 13:50:30", "13.10.2010 12:10:30", "13.10.2010 13:50:30", u'k', 1, u'z', "k1"},
    // Slot digit 0 is the tenth slot.
    {"01.01.11 00:00:00|b0|q0|01.01.11 00:00:05", "01.01.2011 00:00:00", "01.01.2011 00:00:05", u'b', 10, u'q', "b0"},
    // Only position 19 is read: the comment's letters select nothing.
    {"13.10.10 12:10:30|w3|00|13.10.10 13:50:30|news.avi k p", "13.10.2010 12:10:30", "13.10.2010 13:50:30", u'w', 3,
     u'0', "w3"},
    // The year window of 2024: 1974..2073.
    {"31.12.74 23:59:59|t5|00|01.01.73 00:00:00", "31.12.1974 23:59:59", "01.01.2073 00:00:00", u't', 5, u'0', "t5"},
    // Day first whatever the locale; one-digit parts; text after a complete time.
    {"1.2.10 3:04:05 xx|f2|00|29.02.24 23:59:59", "01.02.2010 03:04:05", "29.02.2024 23:59:59", u'f', 2, u'0', "f2"},
    // A line cut short reads its missing fields as empty.
    {"13.10.10 12:10:30|s", "13.10.2010 12:10:30", "", u's', 0, 0, "s"},
    {"Расписание на неделю", "", "", u'л', 0, 0, "лю"},
    // Invalid dates and times.
    {"32.10.10 12:10:30|s1|00|29.02.23 12:00:00", "", "", u's', 1, u'0', "s1"},
    {"13.13.10 24:00:00|s1|00|13.10.10 12:60:00", "", "", u's', 1, u'0', "s1"},
    {"13.10.10 12:1O:30|k1|00|13.10.10 12:10:30", "", "13.10.2010 12:10:30", u'k', 1, u'0', "k1"},
};

} // namespace

TEST(PlanLine, FieldsAreReadByPosition)
{
    for (const LineCase &c : lineCases) {
        SCOPED_TRACE(c.line);
        const PlanLine line(QString::fromUtf8(c.line));
        // The read comes in as a callable so that its exception is raised inside this helper,
        // where the error cases can catch it.
        auto expectMoment = [&](const char *expected, auto read, const QString &fieldText) {
            if (*expected) {
                EXPECT_EQ(read(), test::at(expected));
                return;
            }
            try {
                read();
                // Reached only when read() returned normally; without it an invalid date that was
                // accepted would pass unnoticed.
                ADD_FAILURE() << "no conversion error";
            } catch (const Error &e) {
                // The message quotes the raw field, so for the line cut short after its type
                // letter the quotes enclose nothing.
                EXPECT_EQ(e.text(), "'" + fieldText + "' is not a valid date and time");
            }
        };
        expectMoment(
            c.start, [&] { return line.start(2024); }, line.startText());
        expectMoment(
            c.stop, [&] { return line.stop(2024); }, line.stopText());
        EXPECT_EQ(line.typeLetter(), c.letter ? QChar(c.letter) : QChar());
        EXPECT_EQ(line.slotNumber(), c.slot);
        EXPECT_EQ(line.holdCharacter(), c.hold ? QChar(c.hold) : QChar());
        EXPECT_EQ(line.typeCode(), QString::fromUtf8(c.typeCode));
        EXPECT_FALSE(line.isBlank());
    }
}

TEST(PlanLine, TwoDigitYearsFollowTheCurrentYear)
{
    // The window spans 50 years back to 49 years ahead. For 2024 that is 1974 to 2073, for 2023 it
    // is 1973 to 2072, so the year 73 changes century between the two calls below.
    EXPECT_EQ(readPlanDateTime("13.10.10 12:10:30", 2024).date().year(), 2010);
    EXPECT_EQ(readPlanDateTime("13.10.73 12:10:30", 2024).date().year(), 2073);
    EXPECT_EQ(readPlanDateTime("13.10.73 12:10:30", 2023).date().year(), 1973);
    // A four-digit year is taken as written, outside the window too. This form is 19 characters
    // long and would not fit the 17 places of a plan line's field.
    EXPECT_EQ(readPlanDateTime("13.10.2110 12:10:30", 2024).date().year(), 2110);
}

TEST(PlanLine, BlankLinesHoldOnlySpacesAndControlCharacters)
{
    for (const char *text : {"", "   ", "\t \x01\x1f"})
        EXPECT_TRUE(PlanLine(QString::fromLatin1(text)).isBlank()) << text;
    EXPECT_FALSE(PlanLine(" .").isBlank());
}

TEST(PlanList, LoadsEveryLineEndAndIgnoresTheEmptyLastLine)
{
    test::ProgramFolder folder;
    // The rows end in CR LF, a lone CR, a lone LF and CR LF again. CR LF must count as one break,
    // and the break at the end of the file must not add a fifth row.
    folder.write("mixed.pln", textfile::toCp1251("13.10.10 12:00:00|s1|00|13.10.10 12:30:00|новости\r\n"
                                                 "   \r"
                                                 "13.10.10 13:00:00|k2|z0|13.10.10 13:30:00\n"
                                                 "13.10.10 14:00:00|p3|00|13.10.10 14:30:00\r\n"));
    PlanList plan;
    plan.load(folder.file("mixed.pln"));
    EXPECT_EQ(plan.rows(),
              (QStringList{"13.10.10 12:00:00|s1|00|13.10.10 12:30:00|новости", "   ",
                           "13.10.10 13:00:00|k2|z0|13.10.10 13:30:00", "13.10.10 14:00:00|p3|00|13.10.10 14:30:00"}));
}

TEST(PlanList, FailedLoadKeepsTheRows)
{
    PlanList plan;
    plan.setRows({"13.10.10 12:00:00|s1|00|13.10.10 12:30:00"});
    // The error has to be raised before the old rows are given up, otherwise a mistyped path would
    // cost the user the current plan.
    EXPECT_THROW(plan.load("/nonexistent/plan.pln"), Error);
    EXPECT_EQ(plan.size(), 1);
}

TEST(PlanList, SearchSkipsBlankRowsAndTakesAStartEqualToNow)
{
    PlanList plan;
    plan.setRows({"13.10.10 11:00:00|s1|00|13.10.10 11:30:00", "  ", "13.10.10 12:00:00|k1|00|13.10.10 12:30:00",
                  "13.10.10 12:00:01|p1|00|13.10.10 12:30:00"});
    auto found = plan.findFirstStartingFrom(localSortKey(test::at("13.10.2010 12:00:00")), 2024);
    ASSERT_TRUE(found);
    // The blank row is skipped but still counted, so the result is an index into rows() and not
    // into the non-blank lines.
    EXPECT_EQ(found->row, 2);
    EXPECT_EQ(found->start, test::at("13.10.2010 12:00:00"));
    // One millisecond later that line lies in the past.
    found = plan.findFirstStartingFrom(localSortKey(test::at("13.10.2010 12:00:00.001")), 2024);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->row, 3);
    // The latest start is 12:00:01.000, one millisecond before the key, so the result is empty and
    // must be tested before use.
    EXPECT_FALSE(plan.findFirstStartingFrom(localSortKey(test::at("13.10.2010 12:00:01.001")), 2024));
}

TEST(PlanList, ALaterLineBelowAnEarlierOneIsFoundFirst)
{
    PlanList plan;
    plan.setRows({"13.10.10 15:00:00|s1|00|13.10.10 15:30:00", "13.10.10 13:00:00|k1|00|13.10.10 13:30:00"});
    // The search goes by row order, not by time: 15:00 in row 0 is already not before 12:00, so
    // 13:00 in row 1 is never preferred.
    EXPECT_EQ(plan.findFirstStartingFrom(localSortKey(test::at("13.10.2010 12:00:00")), 2024)->row, 0);
}

TEST(PlanList, ATitleLineFailsTheSearchWithTheConversionError)
{
    PlanList plan;
    // A title is not blank, so the search tries to convert it and throws before it gets to the
    // good line below. The quoted text is its first 17 characters.
    plan.setRows({"Расписание на неделю", "13.10.10 12:00:00|s1|00|13.10.10 12:30:00"});
    try {
        plan.findFirstStartingFrom(localSortKey(test::at("13.10.2010 11:00:00")), 2024);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), "'Расписание на нед' is not a valid date and time");
    }
    // Editing the row takes effect at the next search.
    plan.setRows({"13.10.10 11:30:00|k1|00|13.10.10 11:40:00", "13.10.10 12:00:00|s1|00|13.10.10 12:30:00"});
    EXPECT_EQ(plan.findFirstStartingFrom(localSortKey(test::at("13.10.2010 11:00:00")), 2024)->row, 0);
}
