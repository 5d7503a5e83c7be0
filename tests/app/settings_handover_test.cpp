// kadrelctl settings while the real program runs in the folder of the file:
// a set goes to the running copy and survives its exit; get and dump tell
// when the running copy holds other values than the file.

#include "program_copy.h"

#include "settings/keys.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

class SettingsWhileRunning : public testing::Test {
protected:
    test::ToolRun kadrelctl(QStringList args, const QProcessEnvironment &env)
    {
        args << QStringLiteral("--file") << m_copy.folder().file(QStringLiteral("kadrel.cfg"));
        return test::runTool(QStringLiteral("kadrelctl"), args, env);
    }
    test::ToolRun kadrelctl(const QStringList &args) { return kadrelctl(args, m_copy.instanceEnvironment()); }
    // Another instance name: kadrelctl sees no running copy and edits the file itself.
    test::ToolRun kadrelctlAlone(const QStringList &args)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("KADREL_INSTANCE"),
                   QStringLiteral("nobody-runs-%1").arg(QCoreApplication::applicationPid()));
        return kadrelctl(args, env);
    }

    test::ProgramCopy m_copy;
};

TEST_F(SettingsWhileRunning, ASetGoesToTheRunningCopyAndSurvivesItsExit)
{
    ASSERT_EQ(kadrelctlAlone({"settings", "set", key::TickerPauseMs, "2"}).code, 0); // a settings file to start from
    QProcess *program = m_copy.start();
    ASSERT_TRUE(m_copy.answers(30000));

    test::ToolRun run = kadrelctl({"settings", "set", key::TickerPauseMs, "25"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    run = kadrelctl({"settings", "get", key::TickerPauseMs});
    EXPECT_EQ(run.out, "25\n") << "the running copy wrote its settings at once";
    EXPECT_EQ(run.err, "");

    run = kadrelctl({"settings", "set", key::ClockText, "Смайл 😀"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();

    ASSERT_TRUE(m_copy.answers(1000));
    ASSERT_TRUE(m_copy.start({QStringLiteral("kill")})->waitForFinished(30000));
    ASSERT_TRUE(program->waitForFinished(30000));
    run = kadrelctlAlone({"settings", "get", key::TickerPauseMs});
    EXPECT_EQ(run.out, "25\n") << "the exit wrote the running copy's values, the change among them";
    run = kadrelctlAlone({"settings", "get", key::ClockText});
    EXPECT_FALSE(run.out.contains(QStringLiteral("😀")));
}

TEST_F(SettingsWhileRunning, GetAndDumpSayWhenTheRunningCopyHoldsOtherValues)
{
    QProcess *program = m_copy.start();
    ASSERT_TRUE(m_copy.answers(30000));
    // The file changes behind the running copy's back.
    ASSERT_EQ(kadrelctlAlone({"settings", "set", key::TickerPauseMs, "40"}).code, 0);

    const QString note =
        QStringLiteral("kadrelctl: the running Kadrel holds newer values, written when it saves its settings: ");
    test::ToolRun run = kadrelctl({"settings", "get", key::TickerPauseMs});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "40\n");
    EXPECT_EQ(run.err, note + QStringLiteral("SpinEdit1\n"));
    run = kadrelctl({"settings", "get", key::TickerStepPx});
    EXPECT_EQ(run.err, "") << "that key is the same in both";
    run = kadrelctl({"settings", "dump"});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.contains("SpinEdit1 40\n"));
    EXPECT_TRUE(run.err.startsWith(note) && run.err.contains(QStringLiteral(" SpinEdit1")) && run.err.count(u'\n') == 1)
        << run.err.toStdString();
    EXPECT_EQ(program->state(), QProcess::Running);
}

} // namespace
