/*
 * Feeds the daily power-off a series of moments and counts how often it asks the fixture's power
 * object to switch off. The class compares each moment with the one before, so the order of the
 * checks matters as much as their values. A table of cases covers late, missed, repeated and
 * malformed times, and a separate test covers a refused power-off.
 */
#include "ticker/daily_power_off.h"

#include "settings/keys.h"
#include "panel_fixture.h"

#include <gtest/gtest.h>

using namespace kadrel;
using kadrel::test::at;

namespace {

// One row is a set time, the switch, the moments checked in order and the number of power-offs
// expected from them.
struct Case {
    const char *name;
    const char *setTime;
    bool switchedOn;
    std::vector<const char *> checks; // moments of the clock routine's runs
    int powerOffs;
};

// A set time fires when two checks enclose it and the later one is less than a minute late:
// 02:45:59 is 59 s late and fires, 02:46:01 is 61 s late and does not. A first check exactly on
// the time fires as well, but a first check at 02:45:20 has nothing before it and does not. Texts
// not in the full two-digit form, such as 2:45:00, never fire.
const Case cases[] = {
    {"ExactSecond", "02:45:00", true, {"01.03.2024 02:44:59", "01.03.2024 02:45:00", "01.03.2024 02:45:01"}, 1},
    {"SkippedSecond", "02:45:00", true, {"01.03.2024 02:44:59", "01.03.2024 02:45:01"}, 1},
    {"LongStallWithinAMinute", "02:45:00", true, {"01.03.2024 02:44:40", "01.03.2024 02:45:59"}, 1},
    {"PassedMoreThanAMinuteAgo", "02:45:00", true, {"01.03.2024 02:44:30", "01.03.2024 02:46:01"}, 0},
    {"EverySecondOfTheMinuteAfter",
     "02:45:00",
     true,
     {"01.03.2024 02:45:00", "01.03.2024 02:45:01", "01.03.2024 02:45:30", "01.03.2024 02:45:59"},
     1},
    {"SwitchedOff", "02:45:00", false, {"01.03.2024 02:44:59", "01.03.2024 02:45:00"}, 0},
    {"WithoutSeconds", "02:45", true, {"01.03.2024 02:44:59", "01.03.2024 02:45:00", "01.03.2024 02:45:01"}, 0},
    {"SingleDigitHour", "2:45:00", true, {"01.03.2024 02:44:59", "01.03.2024 02:45:00"}, 0},
    {"NotATime", "25:61:00", true, {"01.03.2024 02:44:59", "01.03.2024 02:45:00"}, 0},
    {"StartedAfterTheTime", "02:45:00", true, {"01.03.2024 02:45:20", "01.03.2024 02:45:21"}, 0},
    {"AcrossMidnight", "23:59:59", true, {"01.03.2024 23:59:58", "02.03.2024 00:00:01"}, 1},
    {"OnceEachDay",
     "02:45:00",
     true,
     {"01.03.2024 02:44:59", "01.03.2024 02:45:00", "02.03.2024 02:44:59", "02.03.2024 02:45:00"},
     2},
    {"ClockSetBackAfterwards",
     "02:45:00",
     true,
     {"01.03.2024 02:44:59", "01.03.2024 02:45:00", "01.03.2024 02:44:30", "01.03.2024 02:44:59",
      "01.03.2024 02:45:00"},
     1},
};

class DailyPowerOffCase : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(DailyPowerOffCase, PowersOffOncePerDayWhenTheTimeHasCome)
{
    const Case &c = GetParam();
    test::PanelFixture f;
    f.fields.setOn(key::PowerOffOn, c.switchedOn);
    f.fields.setText(key::PowerOffTime, QString::fromLatin1(c.setTime));
    // A fresh object for each case, since it remembers the previous check and the day it last
    // fired.
    DailyPowerOff powerOff(f.fields, f.power);
    for (const char *moment : c.checks)
        powerOff.check(at(QString::fromLatin1(moment)));
    EXPECT_EQ(f.power.powerOffs, c.powerOffs);
}

// Google Test builds the test names from this, so each name in the table must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DailyPowerOffCase, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DailyPowerOff, ARefusalIsNotReportedToTheOperatorAndNotRetriedTheSameDay)
{
    test::PanelFixture f;
    f.power.refusal = QStringLiteral("Access denied");
    f.fields.setOn(key::PowerOffOn, true);
    DailyPowerOff powerOff(f.fields, f.power);
    EXPECT_FALSE(powerOff.check(at("01.03.2024 02:44:59")));
    // check returns true for the run that made the attempt, even though it was refused. The
    // attempt uses up the day, so a second later it returns false and the count stays at 1.
    EXPECT_TRUE(powerOff.check(at("01.03.2024 02:45:00")));
    EXPECT_FALSE(powerOff.check(at("01.03.2024 02:45:01")));
    EXPECT_EQ(f.power.powerOffs, 1);
    EXPECT_TRUE(f.notifier.messages.empty());
    EXPECT_TRUE(f.notifier.errors.empty());
}
