// The single-instance rule and "kill", with real program processes in a
// temporary program folder.

#include "program_copy.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using kadrel::test::ProgramCopy;

TEST(SingleInstance, SecondCopyAsksTheFirstToShowItselfAndEnds)
{
    ProgramCopy run;
    QProcess *first = run.start();
    ASSERT_TRUE(run.answers(30000));
    QProcess *second = run.start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(run.answers(1000));
}

TEST(SingleInstance, KillClosesTheRunningCopyWhichSavesItsSettings)
{
    ProgramCopy run;
    QProcess *first = run.start();
    ASSERT_TRUE(run.answers(30000));
    QProcess *killer = run.start({"kill"});
    ASSERT_TRUE(killer->waitForFinished(30000));
    EXPECT_EQ(killer->exitCode(), 0);
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(QFileInfo::exists(run.folder().file("kadrel.cfg")));
    EXPECT_TRUE(QFileInfo::exists(run.folder().file("kadrel_lang.cfg")));
}

TEST(SingleInstance, KillWithoutARunningCopyDoesNothing)
{
    ProgramCopy run;
    QProcess *killer = run.start({"KILL"});
    ASSERT_TRUE(killer->waitForFinished(30000));
    EXPECT_EQ(killer->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(run.folder().file("kadrel.cfg")));
}

TEST(SingleInstance, TerminationSignalSavesAndAStaleSocketIsCleared)
{
    ProgramCopy run;
    QProcess *first = run.start();
    ASSERT_TRUE(run.answers(30000));
    first->terminate(); // SIGTERM
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(run.folder().file("kadrel.cfg")));

    QProcess *crashed = run.start();
    ASSERT_TRUE(run.answers(30000));
    crashed->kill(); // SIGKILL leaves the socket file behind
    crashed->waitForFinished(30000);
    ASSERT_TRUE(QFileInfo::exists(run.socket()));
    run.start();
    EXPECT_TRUE(run.answers(30000));
}
