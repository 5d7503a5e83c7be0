/*
 * Starts real system programs through ChildProcess::start and checks the ProcessResult that comes
 * back for each way a run can end. The tests go through run(), which turns the callback into a
 * return value: it starts the program, turns a local event loop until the callback has stored the
 * result, then hands it back. The programs are named by absolute path, so the machine must have
 * /bin/sh, /bin/sleep and /usr/bin/printf.
 */
#include "common/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <optional>

namespace kadrel {
namespace {

// Runs the program to its report, turning the event loop meanwhile.
ProcessResult run(const QString &program, const QStringList &arguments, ChildProcess::Options options = {})
{
    std::optional<ProcessResult> result;
    QEventLoop loop;
    // The callback copies `starting`, which is true just while start() is on the stack, so a
    // report made inside start() is told apart from a later one.
    bool reportedInsideStart = false;
    bool starting = true;
    ChildProcess::start(program, arguments, options, [&](const ProcessResult &r) {
        reportedInsideStart = starting;
        result = r;
        loop.quit();
    });
    starting = false;
    // A report made inside start() has already called quit() on a loop that was not running;
    // exec() would then wait with nothing left to end it.
    if (!result)
        loop.exec();
    EXPECT_FALSE(reportedInsideStart) << "the report must come from the event loop";
    return *result;
}

TEST(ChildProcessTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    const QStringList arguments{"-n", "a b", "; echo injected", "$HOME", "`id`", "Привет", "--"};
    // The format has six %s for six arguments, so an argument split, merged or expanded on the way
    // would show between the bars.
    const ProcessResult result = run("/usr/bin/printf", {"%s|%s|%s|%s|%s|%s", arguments[1], arguments[2], arguments[3],
                                                         arguments[4], arguments[5], arguments[6]});
    EXPECT_TRUE(result.succeeded()) << result.failure.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.output), QStringLiteral("a b|; echo injected|$HOME|`id`|Привет|--"));
}

TEST(ChildProcessTest, EveryWayToEndIsReportedOnce)
{
    struct Case {
        const char *what;
        QString program;
        QStringList arguments;
        ProcessResult::End end;
        int exitCode;
    };
    const Case cases[] = {
        {"exit code", "/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, ProcessResult::End::Exited, 3},
        {"missing program", "/nonexistent/player", {}, ProcessResult::End::NotStarted, -1},
        {"crash", "/bin/sh", {"-c", "kill -SEGV $$"}, ProcessResult::End::Crashed, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult result = run(c.program, c.arguments);
        EXPECT_EQ(result.end, c.end);
        if (c.end == ProcessResult::End::Exited) {
            EXPECT_EQ(result.exitCode, c.exitCode);
            EXPECT_EQ(result.output, "out\n");
            EXPECT_EQ(result.errors, "err\n");
        } else {
            EXPECT_FALSE(result.failure.isEmpty());
        }
    }
}

TEST(ChildProcessTest, AProgramPastItsTimeOutIsKilled)
{
    QElapsedTimer elapsed;
    elapsed.start();
    ChildProcess::Options options;
    options.timeout = std::chrono::milliseconds(200);
    const ProcessResult result = run("/bin/sleep", {"30"}, options);
    EXPECT_EQ(result.end, ProcessResult::End::TimedOut);
    // Ten seconds lies well between the 200 ms limit and the 30 s sleep, which leaves room for a
    // slow machine.
    EXPECT_LT(elapsed.elapsed(), 10000) << "the sleep was not killed";
}

TEST(ChildProcessTest, OutputBeyondTheLimitIsDropped)
{
    ChildProcess::Options options;
    options.captureLimit = 1000;
    // head writes far more than a pipe holds, so it can succeed only if its output is still read
    // beyond the limit.
    const ProcessResult result = run("/bin/sh", {"-c", "head -c 3000000 /dev/zero"}, options);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output.size(), 1000);
}

} // namespace
} // namespace kadrel
