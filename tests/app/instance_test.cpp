// The single-instance rule and "kill", with real program processes in a
// temporary program folder.

#include "app/instance_channel.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

class ProgramRun {
public:
    ProgramRun() : m_instance(QStringLiteral("test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_count))
    {
        const QString built = qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/kadrel7");
        m_program = m_folder.file("kadrel7");
        QFile::copy(built, m_program);
        QFile::setPermissions(m_program, QFile::permissions(built));
    }
    ~ProgramRun()
    {
        for (QProcess *p : m_processes) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
        QFile::remove(InstanceChannel::socketPath(m_instance));
    }
    QProcess *start(const QStringList &args = {})
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KADREL_INSTANCE", m_instance);
        env.insert("XDG_CONFIG_HOME", m_folder.path() + "config");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(m_program, args);
        p->waitForStarted(30000);
        m_processes.push_back(p);
        return p;
    }
    bool answers(int withinMs)
    {
        QDeadlineTimer deadline(withinMs);
        while (!deadline.hasExpired()) {
            if (InstanceChannel::request("ping", 500, m_instance))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    QString socket() const { return InstanceChannel::socketPath(m_instance); }
    const test::ProgramFolder &folder() const { return m_folder; }

private:
    static inline int s_count = 0;
    test::ProgramFolder m_folder;
    QString m_instance;
    QString m_program;
    std::vector<QProcess *> m_processes;
};

} // namespace

TEST(SingleInstance, SecondCopyAsksTheFirstToShowItselfAndEnds)
{
    ProgramRun run;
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
    ProgramRun run;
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
    ProgramRun run;
    QProcess *killer = run.start({"KILL"});
    ASSERT_TRUE(killer->waitForFinished(30000));
    EXPECT_EQ(killer->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(run.folder().file("kadrel.cfg")));
}

TEST(SingleInstance, TerminationSignalSavesAndAStaleSocketIsCleared)
{
    ProgramRun run;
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
