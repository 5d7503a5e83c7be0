// Help where a user looks for it: kadrel7 --help and --version without a
// display, kadrelctl's help, and kadrelctl's errors that name what it expects.

#include "test_support.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// With the xcb platform named and DISPLAY empty, a Qt GUI application cannot start. Exit code 0
// from kadrel7 therefore shows that it answers before it needs a display. The kadrelctl tests use
// the same environment.
test::ToolRun run(const QString &program, const QStringList &args)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QString()); // no display to be had
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return test::runTool(program, args, env);
}

} // namespace

TEST(Help, TheProgramAnswersHelpAndVersionWithoutADisplay)
{
    for (const char *word : {"--help", "-h"}) {
        const test::ToolRun help = run(QStringLiteral("kadrel7"), {word});
        EXPECT_EQ(help.code, 0) << word << help.err.toStdString();
        // Just the usage line is fixed; the text after it may change without breaking the test.
        EXPECT_TRUE(help.out.startsWith("usage: kadrel7 [--allow-root] [down|sleep|kill|r]\n"))
            << help.out.toStdString();
    }
    const test::ToolRun version = run(QStringLiteral("kadrel7"), {"--version"});
    EXPECT_EQ(version.code, 0) << version.err.toStdString();
    // Checks the form and not the number, so a new version needs no change here: "kadrel7 7.9.10"
    // with a line end passes, "kadrel7 7.9" does not.
    EXPECT_TRUE(QRegularExpression("^kadrel7 \\d+\\.\\d+\\.\\d+\n$").match(version.out).hasMatch())
        << version.out.toStdString();
}

TEST(Help, KadrelctlPrintsItsCommandsOnEveryHelpWord)
{
    for (const QStringList &args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"help"}}) {
        const test::ToolRun help = run(QStringLiteral("kadrelctl"), args);
        EXPECT_EQ(help.code, 0) << args.join(' ').toStdString();
        EXPECT_EQ(help.err, "");
        // The forms are looked for anywhere in the text, with their two-space indent. The fleet
        // form stops after "status ", which leaves its arguments open.
        for (const char *form : {"  kadrelctl settings dump [--captions] [--file PATH]\n",
                                 "  kadrelctl plan next FILE [--at \"DD.MM.YY hh:mm:ss\"]\n",
                                 "  kadrelctl string stop|continue|restart\n", "  kadrelctl fleet status "})
            EXPECT_TRUE(help.out.contains(form)) << form << "\n" << help.out.toStdString();
    }
    const test::ToolRun plan = run(QStringLiteral("kadrelctl"), {"help", "plan"});
    EXPECT_EQ(plan.code, 0);
    // The whole output is compared, so help for one command must not bring the forms of the others
    // with it.
    EXPECT_EQ(plan.out,
              "usage:\n  kadrelctl plan check FILE\n  kadrelctl plan next FILE [--at \"DD.MM.YY hh:mm:ss\"]\n");
}

TEST(Help, EveryKadrelctlErrorStartsWithItsNameAndNamesTheExpectedForm)
{
    // The rows go from no command and unknown words to incomplete arguments and malformed moments.
    // An expected text is compared whole, line end included, so a change of wording in kadrelctl
    // must be made here too.
    const struct {
        QStringList args;
        int code;
        const char *error; // the whole of standard error
    } cases[] = {
        {{}, 2, "kadrelctl: a command is expected: kadrelctl COMMAND ... (kadrelctl help lists the commands)\n"},
        {{"plna"}, 2, "kadrelctl: unknown command plna (kadrelctl help lists the commands)\n"},
        {{"help", "plna"}, 2, "kadrelctl: help: no command plna (kadrelctl help lists the commands)\n"},
        {{"plan", "check"},
         2,
         "kadrelctl: usage: kadrelctl plan check FILE | plan next FILE [--at \"DD.MM.YY hh:mm:ss\"]\n"},
        {{"string", "halt"}, 2, "kadrelctl: usage: kadrelctl string stop|continue|restart\n"},
        {{"rss"}, 2, "kadrelctl: usage: kadrelctl rss show URL|FILE\n"},
        {{"strings", "show", "x.str", "--at", "32.01.26"},
         2,
         "kadrelctl: strings: '32.01.26' is not a moment of the form DD.MM.YY hh:mm:ss\n"},
        {{"plan", "next", "x.pln", "--at", "2026-01-31"},
         2,
         "kadrelctl: '2026-01-31' is not a valid date and time; expected --at \"DD.MM.YY hh:mm:ss\"\n"},
    };
    for (const auto &c : cases) {
        const test::ToolRun r = run(QStringLiteral("kadrelctl"), c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(c.error)) << c.args.join(' ').toStdString();
        // Standard output stays empty on an error, so a script that reads it does not take an
        // error text for a result.
        EXPECT_EQ(r.out, "");
    }
    // Commands that write their own lines to standard error get the name too.
    const test::ToolRun fleet = run(QStringLiteral("kadrelctl"), {"fleet"});
    EXPECT_EQ(fleet.code, 2);
    // The wording is left open here and just the prefix is checked. SkipEmptyParts drops the empty
    // piece after the last line end, which would otherwise fail the check.
    for (const QString &line : fleet.err.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("kadrelctl: ")) << line.toStdString();
}
