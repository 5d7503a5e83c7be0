#pragma once

// kadrelctl's sub-commands register themselves by name; main() dispatches on
// the first argument. A command prints its result to out, a one-line error to
// err, and returns the exit code: 0 done, 1 failed, 2 called wrongly. Every
// line written to err reaches the terminal starting with "kadrelctl: ".

#include "common/printable.h"

#include <QStringList>
#include <QTextStream>

#include <optional>
#include <vector>

namespace kadrelctl {

using CommandFunction = int (*)(const QStringList &args, QTextStream &out, QTextStream &err);

struct Command {
    const char *name;
    const char *usage;
    CommandFunction run;
};

struct CommandRegistrar {
    CommandRegistrar(const char *name, const char *usage, CommandFunction run);
};

// Every registered command, in order of name.
std::vector<Command> registeredCommands();

// The form plan and string moments are written in.
inline constexpr const char *momentForm = "DD.MM.YY hh:mm:ss";

// "usage: kadrelctl USAGE" on err; returns the exit code of a wrong call.
int usageError(QTextStream &err, const char *usage);

// "--name VALUE" taken out of args: nullopt when the option is absent, an
// empty text when it is given empty or without a value (callers refuse that).
std::optional<QString> takeOptionValue(QStringList &args, const QString &name);
// The same, with absent and empty alike.
QString takeOption(QStringList &args, const QString &name);

// The program folder kadrelctl works on: that of the kadrel7 beside it.
QString programFolder();

// Run as root, kadrelctl writes only into folders root owns: a folder of
// another user may hold links that user planted, which would make root write
// over the files they point to. The refusal to print, or empty when this user
// may write into folder (the nearest existing folder on its path counts).
QString writeRefusal(const QString &folder);

// Every text from outside is printed through printable.
using kadrel::Backslash;
using kadrel::printable;

} // namespace kadrelctl
