/*
 * Starts the tool, finds the command named by the first argument and returns its result as the
 * exit code. Commands add themselves to one shared list through registrar objects before main
 * runs, and dispatch looks them up there by name. The helpers they share are also here: taking
 * options out of the arguments, finding the program's folder and refusing to write as root into
 * another user's folder. Error output passes through ErrorLines, which must exist before the
 * stream that writes to it.
 */
#include "command.h"
#include "error_lines.h"

#include "common/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kadrelctl {

namespace {
std::vector<Command> &commands()
{
    // Built on first use, so a registrar in another source file can add to it whatever order the
    // static objects are constructed in.
    static std::vector<Command> all;
    return all;
}
} // namespace

std::vector<Command> registeredCommands()
{
    std::vector<Command> sorted = commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command &a, const Command &b) { return std::strcmp(a.name, b.name) < 0; });
    return sorted;
}

int usageError(QTextStream &err, const char *usage)
{
    err << "usage: kadrelctl " << usage << "\n";
    return 2;
}

CommandRegistrar::CommandRegistrar(const char *name, const char *usage, CommandFunction run)
{
    commands().push_back({name, usage, run});
}

std::optional<QString> takeOptionValue(QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return std::nullopt;
    const QString value = args.value(i + 1);
    // When the name stands last there is no value to remove, so only one element goes. Only the
    // first occurrence is taken; a repeated option stays in args.
    args.remove(i, std::min<qsizetype>(2, args.size() - i));
    return value;
}

QString takeOption(QStringList &args, const QString &name)
{
    return takeOptionValue(args, name).value_or(QString());
}

QString programFolder()
{
    return kadrel::programFolderFor(QCoreApplication::applicationDirPath());
}

QString writeRefusal(const QString &folder)
{
    if (::geteuid() != 0)
        return {};
    QString existing = QDir(folder).absolutePath();
    struct stat info {};
    // The folder may not exist yet, so the nearest existing ancestor decides: if /srv/a exists but
    // /srv/a/b does not, the owner of /srv/a counts. lstat shows a link itself, which the test
    // below needs.
    while (::lstat(QFile::encodeName(existing).constData(), &info) != 0) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            return {};
        existing = parent;
    }
    // A link of root's counts as the folder it leads to; another user's link as that user's.
    if (S_ISLNK(info.st_mode) && info.st_uid == 0 && ::stat(QFile::encodeName(existing).constData(), &info) != 0)
        return {};
    if (info.st_uid == 0)
        return {};
    const struct passwd *owner = ::getpwuid(info.st_uid);
    const QString name = owner ? QString::fromLocal8Bit(owner->pw_name) : QStringLiteral("uid %1").arg(info.st_uid);
    return QStringLiteral("%1 belongs to %2, not to root: run as root, kadrelctl does not write into another "
                          "user's folder (run it as %2)")
        .arg(printable(existing), name);
}

} // namespace kadrelctl

namespace {

// "--help" and "-h" are the help command by other names.
QString commandName(const QString &word)
{
    if (word == QLatin1String("--help") || word == QLatin1String("-h"))
        return QStringLiteral("help");
    return word;
}

int dispatch(QStringList args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty()) {
        err << "a command is expected: kadrelctl COMMAND ... (kadrelctl help lists the commands)\n";
        return 2;
    }
    const QString name = commandName(args.takeFirst());
    if (name == QLatin1String("--version")) {
        out << "kadrelctl " << KADREL_VERSION << "\n";
        return 0;
    }
    for (const kadrelctl::Command &command : kadrelctl::registeredCommands())
        if (name == QLatin1String(command.name))
            return command.run(args, out, err);
    err << "unknown command " << kadrelctl::printable(name) << " (kadrelctl help lists the commands)\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must follow the application object, whose constructor sets the locale from the environment;
    // the C library's number functions then keep the point as decimal sign.
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);
    // Declared before err, so it is destroyed after it and can still take what the stream flushes
    // at the end.
    kadrelctl::ErrorLines errorLines(stderr);
    QTextStream err(&errorLines);
    return dispatch(app.arguments().mid(1), out, err);
}
