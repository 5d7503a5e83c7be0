/*
 * Finds child programs in /proc and lowers their claim on the processor. readStat parses one stat
 * line; descendantsNamed builds a table of parents from such lines and climbs it from each process
 * towards this one. makeDescendantsHelpers then renices the threads of the matches to the value
 * helperNiceness derives from the program's own.
 */
#include "helper_priority.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace kadrel {

namespace {

struct ProcessEntry {
    pid_t parent = 0;
    QByteArray name;
};

// "pid (name) state ppid ...": the name may hold spaces and parentheses, so it ends at the last ')'.
std::optional<std::pair<ProcessEntry, QList<QByteArray>>> readStat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.read(4096);
    const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // close + 2 skips ") ", so index 0 is the state, 1 the parent pid and 16 the niceness, which
    // is why 17 fields are required.
    const QList<QByteArray> fields = stat.mid(close + 2).trimmed().split(' ');
    if (fields.size() < 17)
        return std::nullopt;
    return std::pair{ProcessEntry{pid_t(fields.at(1).toInt()), stat.mid(open + 1, close - open - 1)}, fields};
}

int niceness(int which, id_t who, bool *ok)
{
    // -1 is a valid niceness as well as the failure result, so only an errno cleared beforehand
    // tells them apart.
    errno = 0;
    const int value = ::getpriority(which, who);
    *ok = errno == 0;
    return value;
}

} // namespace

int helperNiceness()
{
    bool ok = false;
    const int own = niceness(PRIO_PROCESS, id_t(::getpid()), &ok);
    // A program at 0 gives 5; one at 16 gives 19, not 21.
    return std::min(19, (ok ? own : 0) + helperNicenessAbove);
}

void makeThisThreadAHelper()
{
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), helperNiceness());
}

QList<pid_t> descendantsNamed(const QString &namePrefix)
{
    QHash<pid_t, ProcessEntry> processes;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : pids) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (!number)
            continue;
        // A process that ended since the listing has no stat file left and is skipped.
        if (const auto stat = readStat(QStringLiteral("/proc/%1/stat").arg(pid)))
            processes.insert(pid, stat->first);
    }
    const pid_t self = ::getpid();
    const auto descends = [&](pid_t pid) {
        // A parent absent from the table reads as 0 and ends the climb; the limit of 64 steps ends
        // it even if the entries, read at different moments, form a loop. The parent is compared,
        // not the starting pid, so this process does not count as its own descendant.
        for (int depth = 0; depth < 64 && pid > 1; ++depth) {
            pid = processes.value(pid).parent;
            if (pid == self)
                return true;
        }
        return false;
    };
    const QByteArray prefix = namePrefix.toLocal8Bit();
    QList<pid_t> found;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it)
        if (it->name.startsWith(prefix) && descends(it.key()))
            found.append(it.key());
    return found;
}

int makeDescendantsHelpers(const QString &namePrefix)
{
    const int target = helperNiceness();
    const QList<pid_t> found = descendantsNamed(namePrefix);
    for (const pid_t pid : found) {
        const QStringList tasks =
            QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            bool ok = false;
            const id_t tid = id_t(task.toInt());
            // Linux keeps niceness per thread, hence the walk over tasks. Threads already nicer
            // are left alone, and ok is read only after the call has set it, so a vanished thread
            // is passed over.
            if (niceness(PRIO_PROCESS, tid, &ok) < target && ok)
                ::setpriority(PRIO_PROCESS, tid, target);
        }
    }
    return int(found.size());
}

std::optional<int> processNiceness(pid_t pid)
{
    const auto stat = readStat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat)
        return std::nullopt;
    bool ok = false;
    const int value = stat->second.at(16).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace kadrel
