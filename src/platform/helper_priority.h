#pragma once

// The programs the program starts beside the string (the external player, the
// office for slide shows, the web engine's processes) compete with the string
// for the processor, most of all as they start on a two-core machine. They run
// nicer than the program, so the string's frames come first; the program and
// its frame thread keep their own priority.

#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace kadrel {

inline constexpr int helperNicenessAbove = 5;

// The niceness of a helper: the program's own plus helperNicenessAbove, at most 19.
int helperNiceness();

// The calling thread becomes as nice as a helper, and so does every process it starts from now on.
// For a thread that only starts helpers: nobody without privileges makes a thread less nice again.
void makeThisThreadAHelper();

// The running processes that descend from this one and whose name begins with namePrefix (as /proc
// tells it, at most 15 characters).
QList<pid_t> descendantsNamed(const QString &namePrefix);

// Every thread of every process that descends from this one and whose name begins with namePrefix
// (as /proc tells it, at most 15 characters) made at least as nice as a helper; returns how many
// processes were found. Threads a process makes later inherit it from the thread that makes them.
int makeDescendantsHelpers(const QString &namePrefix);

// The niceness of a process's main thread as /proc tells it; none when it cannot be read.
std::optional<int> processNiceness(pid_t pid);

} // namespace kadrel
