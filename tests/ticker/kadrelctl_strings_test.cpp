/*
 * Runs the kadrelctl tool as a separate process and checks its exit code, output and error text
 * for the command that shows a string file. The moment passed with --at decides which lines of the
 * file are in the block, so the tests that use it do not depend on today's date. Bytes from the
 * file are made harmless to a terminal before printing, and failures must come as one line on the
 * error stream.
 */
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

test::ToolRun kadrelctl(const QStringList &args)
{
    return test::runTool(QStringLiteral("kadrelctl"), args);
}

// The path is built from KADREL_SOURCE_DIR, so that variable must point to the source tree when
// the tests run.
QString fixture(const char *name)
{
    return qEnvironmentVariable("KADREL_SOURCE_DIR") + QStringLiteral("/tests/ticker/fixtures/") + QLatin1String(name);
}

TEST(KadrelctlStrings, ShowsTheBlockTheFileGivesAtTheMoment)
{
    const test::ToolRun run =
        kadrelctl({QStringLiteral("strings"), QStringLiteral("show"), fixture("announcements.txt"),
                   QStringLiteral("--at"), QStringLiteral("13.02.10 12:00:00")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // Columns are separated by tabs, and a value a line does not have leaves its column empty, so
    // the text stays in the fourth column.
    EXPECT_EQ(run.out, QStringLiteral("counts 2 1 1\n"
                                      "1\t7\t2\t1Скидки ] сегодня\n"
                                      "2\t\t\t Без тарифа\n"));

    // The same file gives three lines one second before midnight and two at noon the next day, so
    // the moment does select the lines.
    const test::ToolRun earlier =
        kadrelctl({QStringLiteral("strings"), QStringLiteral("show"), fixture("announcements.txt"),
                   QStringLiteral("--at"), QStringLiteral("12.02.10 23:59:59")});
    EXPECT_TRUE(earlier.out.startsWith(QStringLiteral("counts 3 2 2\n"))) << earlier.out.toStdString();
}

TEST(KadrelctlStrings, ALineFromTheServerCannotDriveTheTerminal)
{
    test::ProgramFolder folder;
    // The line holds escape sequences that would set a terminal's title and clear its screen. The
    // control bytes 1B and 07 must come out as the visible text \x1B and \x07, while a plain
    // backslash stays single and the line end is dropped.
    folder.write(QStringLiteral("a.str"), "1\x1b]0;owned\x07\x1b[2Jtext\\\r\n");
    const test::ToolRun run = kadrelctl({QStringLiteral("strings"), QStringLiteral("show"), folder.file("a.str")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("counts 1 0 0\n"
                                      "1\t\t\t1\\x1B]0;owned\\x07\\x1B[2Jtext\\\n"));
}

TEST(KadrelctlStrings, AFileItCannotReadIsAOneLineErrorAndAFailure)
{
    const test::ToolRun missing =
        kadrelctl({QStringLiteral("strings"), QStringLiteral("show"), QStringLiteral("/nonexistent/a.str")});
    EXPECT_NE(missing.code, 0);
    EXPECT_TRUE(missing.out.isEmpty());
    // Exactly one line break means one finished line of error text, which a calling script can log
    // as it is.
    EXPECT_EQ(missing.err.count(u'\n'), 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("/nonexistent/a.str"))) << missing.err.toStdString();

    const test::ToolRun badMoment =
        kadrelctl({QStringLiteral("strings"), QStringLiteral("show"), fixture("announcements.txt"),
                   QStringLiteral("--at"), QStringLiteral("yesterday")});
    EXPECT_NE(badMoment.code, 0);
    EXPECT_EQ(badMoment.err.count(u'\n'), 1);
}

} // namespace
