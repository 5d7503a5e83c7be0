/*
 * Runs one external program per object and turns its possible endings into a single report.
 * Signals from the process and the time-out timer lead to finish, where the first ending to arrive
 * wins and later ones return at once. Output gathers in the result as it comes, and the callback
 * runs on a later turn of the event loop, after which the object deletes itself.
 */
#include "child_process.h"

#include <QProcess>
#include <QTimer>

namespace kadrel {

ChildProcess::ChildProcess(Options options, std::function<void(const ProcessResult &)> done, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_done(std::move(done)), m_process(new QProcess(this)),
      m_timeout(new QTimer(this))
{
}

ChildProcess *ChildProcess::start(const QString &program, const QStringList &arguments, Options options,
                                  std::function<void(const ProcessResult &)> done, QObject *parent)
{
    auto *child = new ChildProcess(std::move(options), std::move(done), parent);
    QProcess *process = child->m_process;
    if (!child->m_options.workingFolder.isEmpty())
        process->setWorkingDirectory(child->m_options.workingFolder);
    connect(process, &QProcess::readyReadStandardOutput, child,
            [child, process] { child->capture(child->m_result.output, process->readAllStandardOutput()); });
    connect(process, &QProcess::readyReadStandardError, child,
            [child, process] { child->capture(child->m_result.errors, process->readAllStandardError()); });
    connect(process, &QProcess::finished, child, [child](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            child->finish(ProcessResult::End::Crashed, exitCode, QStringLiteral("the program crashed"));
        else
            child->finish(ProcessResult::End::Exited, exitCode, {});
    });
    // Only a failed start ends the run here; a crash also raises this signal but is reported
    // through finished, which carries the exit code.
    connect(process, &QProcess::errorOccurred, child, [child, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            child->finish(ProcessResult::End::NotStarted, -1, process->errorString());
    });
    child->m_timeout->setSingleShot(true);
    connect(child->m_timeout, &QTimer::timeout, child, &ChildProcess::cancel);
    // Armed before the start, since a failure to start can be signalled from inside start() and
    // finish must then stop this timer.
    child->m_timeout->start(child->m_options.timeout);
    process->start(program, arguments, QIODevice::ReadOnly);
    return child;
}

void ChildProcess::cancel()
{
    if (m_finished)
        return;
    finish(ProcessResult::End::TimedOut, -1,
           QStringLiteral("no answer within %1 ms").arg(qint64(m_options.timeout.count())));
}

void ChildProcess::capture(QByteArray &into, QByteArray chunk) const
{
    // With a limit of 1048576 and 1048570 bytes held, a chunk of 10 adds 6; the other 4 are
    // dropped.
    const qsizetype room = m_options.captureLimit - into.size();
    if (room > 0)
        into.append(chunk.left(room));
}

void ChildProcess::finish(ProcessResult::End end, int exitCode, QString failure)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeout->stop();
    if (end == ProcessResult::End::TimedOut || end == ProcessResult::End::NotStarted) {
        // Disconnected first, so the signals that the kill and the wait give rise to no longer
        // reach this object.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000); // reaps it; a killed process ends at once
    } else {
        // Picks up bytes not yet announced by a ready-read signal.
        capture(m_result.output, m_process->readAllStandardOutput());
        capture(m_result.errors, m_process->readAllStandardError());
    }
    m_result.end = end;
    m_result.exitCode = exitCode;
    m_result.failure = std::move(failure);
    // Reported from the event loop, never from inside start().
    QTimer::singleShot(0, this, [this] {
        if (m_done)
            m_done(m_result);
        deleteLater();
    });
}

} // namespace kadrel
