/*
 * Runs a private copy of the built program from a temporary folder, under an instance name of its
 * own, so that it can be talked to apart from other running copies. Processes started here belong
 * to the object, and its destructor ends those still running. Settings go through the kadrelctl
 * tool, while pings and the close request go through InstanceChannel with the same instance name.
 */
#include "program_copy.h"

#include "app/instance_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace kadrel::test {

namespace {

// Together with the process ID this makes instance names unique, such as "test-1234-1" and
// "test-1234-2" for two copies in one test process.
int copiesMade = 0;

} // namespace

ProgramCopy::ProgramCopy()
    : m_instance(QStringLiteral("test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++copiesMade)),
      m_program(m_folder.file(QStringLiteral("kadrel7")))
{
    const QString built = qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/kadrel7");
    if (!QFile::copy(built, m_program))
        ADD_FAILURE() << "cannot copy " << built.toStdString();
    QFile::setPermissions(m_program, QFile::permissions(built));
}

ProgramCopy::~ProgramCopy()
{
    const bool anyRunning = std::any_of(m_processes.begin(), m_processes.end(),
                                        [](const auto &p) { return p->state() != QProcess::NotRunning; });
    // One request is sent for all the processes, since they share the instance name; none is sent
    // when nothing runs.
    const bool closing = anyRunning && InstanceChannel::request(QStringLiteral("close"), 3000, m_instance);
    for (const auto &p : m_processes) {
        if (p->state() == QProcess::NotRunning)
            continue;
        // If the close request was accepted, the process gets 15 seconds to leave by itself;
        // otherwise it is killed at once.
        if (!closing || !p->waitForFinished(15000))
            p->kill();
        p->waitForFinished(5000);
    }
    // A killed process cannot remove its own socket file.
    QFile::remove(socket());
}

void ProgramCopy::setSetting(const QString &key, const QString &value) const
{
    const ToolRun run = runTool(QStringLiteral("kadrelctl"),
                                {QStringLiteral("settings"), QStringLiteral("set"), key, value,
                                 QStringLiteral("--file"), m_folder.file(QStringLiteral("kadrel.cfg"))},
                                instanceEnvironment());
    EXPECT_EQ(run.code, 0) << key.toStdString() << ": " << run.err.toStdString();
}

QString ProgramCopy::planMoment(const QDateTime &start, int seconds)
{
    // With a start of 13.10.2010 12:00:00 and 90 seconds this gives "13.10.10 12:01:30".
    return start.addSecs(seconds).toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
}

QProcess *ProgramCopy::start(const QStringList &args, Log log, const std::function<void(QProcessEnvironment &)> &adjust)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    env.insert(instanceEnvironment());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.file(QStringLiteral("config")));
    // Runs after the defaults are in place, so a test can override or remove any of them.
    if (adjust)
        adjust(env);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(log == Log::Forwarded ? QProcess::ForwardedErrorChannel
                                                         : QProcess::SeparateChannels);
    process->start(m_program, args);
    if (!process->waitForStarted(30000))
        ADD_FAILURE() << "kadrel7 does not start: " << process->errorString().toStdString();
    // The vector owns the process; the returned pointer stays valid as the vector grows, until
    // this object is destroyed.
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

bool ProgramCopy::answers(int withinMs) const
{
    const QDeadlineTimer deadline(withinMs);
    // The deadline is checked only between tries, so the last one may end after withinMs. With 0
    // no ping is sent and the result is false.
    while (!deadline.hasExpired()) {
        if (InstanceChannel::request(QStringLiteral("ping"), 500, m_instance))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QProcessEnvironment ProgramCopy::instanceEnvironment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("KADREL_INSTANCE"), m_instance);
    return env;
}

QString ProgramCopy::socket() const
{
    return InstanceChannel::socketPath(m_instance);
}

} // namespace kadrel::test
