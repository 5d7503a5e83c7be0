// kadrelctl plan check|next on real plan-files.

#include "common/text_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

test::ToolRun kadrelctl(const QStringList &args)
{
    return test::runTool(QStringLiteral("kadrelctl"), args);
}

} // namespace

TEST(PlanCommand, CheckListsEveryProblemWithItsLine)
{
    test::ProgramFolder folder;
    textfile::writeLines(folder.file("good.pln"), {"13.10.10 12:10:30|s1|00|13.10.10 13:50:30", "  ",
                                                   "13.10.10 14:00:00|k0|z0|13.10.10 14:30:00|клип"});
    test::ToolRun r = kadrelctl({"plan", "check", folder.file("good.pln")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "");

    textfile::writeLines(folder.file("bad.pln"), {"План на день", "13.10.10 12:10:30|s1|00|13.10.10 13:50:30",
                                                  "13.10.10 14:00:00|x1|00|32.10.10 14:30:00"});
    r = kadrelctl({"plan", "check", folder.file("bad.pln")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "line 1: start: 'План на день' is not a valid date and time\n"
                     "line 1: stop: '' is not a valid date and time\n"
                     "line 1: no type letter\n"
                     "line 3: stop: '32.10.10 14:30:00' is not a valid date and time\n"
                     "line 3: unknown type letter 'x'\n");

    r = kadrelctl({"plan", "check", folder.file("none.pln")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("Cannot open file")) << r.err.toStdString();
}

TEST(PlanCommand, NextPrintsTheLineTheDispatcherWouldArmAndItsWait)
{
    test::ProgramFolder folder;
    const QString plan = folder.file("day.pln");
    textfile::writeLines(
        plan, {"13.10.10 12:10:30|s1|00|13.10.10 13:50:30", "", "13.10.10 14:00:00|k0|z0|13.10.10 14:30:00"});
    test::ToolRun r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 12:00:00"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "13.10.10 12:10:30|s1|00|13.10.10 13:50:30\t630000\n");
    r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 14:00:00"});
    EXPECT_EQ(r.out, "13.10.10 14:00:00|k0|z0|13.10.10 14:30:00\t0\n");
    r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 14:00:01"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "end of plan\n");

    textfile::writeLines(plan, {"Расписание", "13.10.10 12:10:30|s1|00|13.10.10 13:50:30"});
    r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 12:00:00"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "'Расписание' is not a valid date and time\n");

    r = kadrelctl({"plan", "next", plan, "--at", "tomorrow"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "'tomorrow' is not a valid date and time\n");
}

TEST(PlanCommand, AnEmptyOrMissingMomentIsAnErrorInEveryCommand)
{
    test::ProgramFolder folder;
    const QString plan = folder.file("day.pln");
    textfile::writeLines(plan, {"13.10.10 12:10:30|s1|00|13.10.10 13:50:30"});
    const QString text = folder.file("block.txt");
    textfile::writeLines(text, {"1Строка"});
    const QStringList commands[] = {
        {"plan", "next", plan, "--at", ""},
        {"plan", "next", plan, "--at", "  "},
        {"plan", "next", plan, "--at"},
        {"plan", "check", plan, "--at", ""},
        {"plan", "check", plan, "--at", "13.10.10"},
        {"strings", "show", text, "--at", ""},
        {"strings", "show", text, "--at"},
        {"strings", "show", text, "--at", "13.13.10 12:00:00"},
    };
    for (const QStringList &args : commands) {
        const test::ToolRun r = kadrelctl(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}
