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
    // The line of spaces is skipped and not counted, hence "2 lines" for three written ones.
    textfile::writeLines(folder.file("good.pln"), {"13.10.10 12:10:30|s1|00|13.10.10 13:50:30", "  ",
                                                   "13.10.10 14:00:00|k0|z0|13.10.10 14:30:00|клип"});
    test::ToolRun r = kadrelctl({"plan", "check", folder.file("good.pln")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "2 lines, no fault\n");

    // The heading has no separators, so it fails three times: the whole text is taken as the
    // start, the stop is empty and there is no type letter. The last line adds two faults, which
    // makes five; the good line between them adds none.
    textfile::writeLines(folder.file("bad.pln"), {"План на день", "13.10.10 12:10:30|s1|00|13.10.10 13:50:30",
                                                  "13.10.10 14:00:00|x1|00|32.10.10 14:30:00"});
    r = kadrelctl({"plan", "check", folder.file("bad.pln")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "line 1: start: 'План на день' is not a valid date and time\n"
                     "line 1: stop: '' is not a valid date and time\n"
                     "line 1: no type letter\n"
                     "line 3: stop: '32.10.10 14:30:00' is not a valid date and time\n"
                     "line 3: unknown type letter 'x'\n"
                     "3 lines, 5 faults\n");

    // A file that cannot be opened shares exit code 1 with a faulty plan, but its message goes to
    // the error stream.
    r = kadrelctl({"plan", "check", folder.file("none.pln")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("kadrelctl: Cannot open file")) << r.err.toStdString();
}

TEST(PlanCommand, CheckWarnsOfWhatTheDispatcherReadsButHardlyDoesAsMeant)
{
    test::ProgramFolder folder;
    // The first three lines each earn one warning: a stop an hour before its start, a letter
    // without a digit, and 12:30:00 placed below 13:00:00. The fourth is in order and draws none.
    textfile::writeLines(folder.file("odd.pln"),
                         {"13.10.10 12:00:00|s1|00|13.10.10 11:00:00", "13.10.10 13:00:00|k |00|13.10.10 13:30:00",
                          "13.10.10 12:30:00|w1|00|13.10.10 12:40:00", "13.10.10 14:00:00|t0|00|13.10.10 14:10:00"});
    const test::ToolRun r = kadrelctl({"plan", "check", folder.file("odd.pln")});
    EXPECT_EQ(r.code, 0) << "warnings are no faults: the dispatcher reads these lines";
    EXPECT_EQ(r.out, "line 1: warning: the stop comes before the start\n"
                     "line 2: warning: the type letter 'k' has no slot digit after it\n"
                     "line 3: warning: starts before line 2 above it; once line 2 has started, this line never "
                     "starts\n"
                     "4 lines, no fault\n");
    // Warnings belong to the report on standard output, so the error stream stays empty.
    EXPECT_EQ(r.err, "");
}

TEST(PlanCommand, NextPrintsTheLineTheDispatcherWouldArmAndItsWait)
{
    test::ProgramFolder folder;
    const QString plan = folder.file("day.pln");
    textfile::writeLines(
        plan, {"13.10.10 12:10:30|s1|00|13.10.10 13:50:30", "", "13.10.10 14:00:00|k0|z0|13.10.10 14:30:00"});
    // From 12:00:00 to 12:10:30 are 630 seconds, printed as 630000 ms.
    test::ToolRun r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 12:00:00"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "next line 1: 13.10.10 12:10:30|s1|00|13.10.10 13:50:30\n"
                     "starts in 630000 ms (00:10:30)\n");
    r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 14:00:00"});
    EXPECT_EQ(r.out, "next line 3: 13.10.10 14:00:00|k0|z0|13.10.10 14:30:00\nstarts in 0 ms (00:00:00)\n");
    // The wait runs across midnight: 23 hours, 10 minutes and 30 seconds are 83430 seconds.
    r = kadrelctl({"plan", "next", plan, "--at", "12.10.10 13:00:00"});
    EXPECT_EQ(r.out, "next line 1: 13.10.10 12:10:30|s1|00|13.10.10 13:50:30\n"
                     "starts in 83430000 ms (23:10:30)\n");
    // One second after the last start nothing is left. That is a normal answer, so the exit code
    // stays 0.
    r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 14:00:01"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "end of plan: no line starts at or after 13.10.10 14:00:01\n");

    // The search stops at the first line whose start cannot be read, although a usable line
    // follows it.
    textfile::writeLines(plan, {"Расписание", "13.10.10 12:10:30|s1|00|13.10.10 13:50:30"});
    r = kadrelctl({"plan", "next", plan, "--at", "13.10.10 12:00:00"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "kadrelctl: 'Расписание' is not a valid date and time\n");

    r = kadrelctl({"plan", "next", plan, "--at", "tomorrow"});
    // A bad argument gives exit code 2, unlike the 1 for a plan that cannot be read.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "kadrelctl: 'tomorrow' is not a valid date and time; expected --at \"DD.MM.YY hh:mm:ss\"\n");
}

TEST(PlanCommand, AnEmptyOrMissingMomentIsAnErrorInEveryCommand)
{
    test::ProgramFolder folder;
    const QString plan = folder.file("day.pln");
    // Both files exist, so a refusal below comes from the moment and not from a missing file.
    textfile::writeLines(plan, {"13.10.10 12:10:30|s1|00|13.10.10 13:50:30"});
    const QString text = folder.file("block.txt");
    textfile::writeLines(text, {"1Строка"});
    // The moment is tried empty, blank, left out, without its time and with month 13. plan check
    // refuses a bad one too.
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
        // Nothing may be printed before the moment is checked, and the error is exactly one line.
        EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}
