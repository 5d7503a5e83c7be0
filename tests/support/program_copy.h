#pragma once

// A copy of the built kadrel7 in a temporary program folder, with its own
// instance name and its own XDG config folder inside that program folder, so
// its processes meet neither a user's copy nor another test's. They run on
// the test program's own Qt platform (offscreen, or xcb under Xvfb).

#include "test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kadrel::test {

class ProgramCopy {
public:
    ProgramCopy();
    // Asks a running copy to close, kills what is still running after that
    // and removes the instance's socket file.
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy &) = delete;
    ProgramCopy &operator=(const ProgramCopy &) = delete;

    // Where a process's log (its standard error) goes.
    enum class Log { Forwarded, Captured };
    // Starts one more process of the copy; it stays owned by this object. A
    // captured log is read with readAllStandardError().
    // adjust changes the process's environment last (a session of another kind).
    QProcess *start(const QStringList &args = {}, Log log = Log::Forwarded,
                    const std::function<void(QProcessEnvironment &)> &adjust = {});
    // Whether a copy answers "ping" on the instance channel within the time.
    bool answers(int withinMs) const;

    // Writes one setting into the copy's settings file with kadrelctl; the
    // copy must not be running. A failure is a test failure.
    void setSetting(const QString &key, const QString &value) const;
    // A plan-file date-time, seconds after start.
    static QString planMoment(const QDateTime &start, int seconds);

    // KADREL_INSTANCE for a tool that is to talk to this copy.
    QProcessEnvironment instanceEnvironment() const;
    QString socket() const;
    QString instance() const { return m_instance; }
    const ProgramFolder &folder() const { return m_folder; }

private:
    ProgramFolder m_folder;
    QString m_instance;
    QString m_program;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace kadrel::test
