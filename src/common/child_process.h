#pragma once

// Starts a program from an argument list (never through a shell, so no
// argument can change what runs), watches it without blocking the UI thread
// and reports once, on the UI thread, when it has ended, failed to start or
// run past its time-out (it is then killed). Its output is captured up to a
// limit; what goes beyond is dropped, so a chatty program cannot grow ours.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QProcess;
class QTimer;

namespace kadrel {

struct ProcessResult {
    enum class End { Exited, Crashed, TimedOut, NotStarted };
    End end = End::NotStarted;
    int exitCode = -1;
    QByteArray output; // standard output, at most the capture limit
    QByteArray errors; // standard error, at most the capture limit
    QString failure;   // why it did not start, crashed or timed out; empty after a normal exit

    bool succeeded() const { return end == End::Exited && exitCode == 0; }
};

class ChildProcess : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype defaultCaptureLimit = 1024 * 1024;

    struct Options {
        std::chrono::milliseconds timeout{30000};
        qsizetype captureLimit = defaultCaptureLimit; // per stream
        QString workingFolder;                        // empty: ours
    };

    // Starts at once; `done` runs exactly once, from the event loop, even
    // when the program cannot be started. The object deletes itself after.
    static ChildProcess *start(const QString &program, const QStringList &arguments, Options options,
                               std::function<void(const ProcessResult &)> done, QObject *parent = nullptr);

    // Kills the program now; `done` reports a time-out.
    void cancel();

private:
    ChildProcess(Options options, std::function<void(const ProcessResult &)> done, QObject *parent);
    void capture(QByteArray &into, QByteArray chunk) const;
    void finish(ProcessResult::End end, int exitCode, QString failure);

    Options m_options;
    std::function<void(const ProcessResult &)> m_done;
    QProcess *m_process = nullptr;
    QTimer *m_timeout = nullptr;
    ProcessResult m_result;
    bool m_finished = false;
};

} // namespace kadrel
