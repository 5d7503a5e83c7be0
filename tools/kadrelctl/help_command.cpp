// kadrelctl help [COMMAND] (also --help, -h): the forms of every command, or
// of one, on standard output.

#include "command.h"

namespace {

// A usage lists its forms separated by " | ", one per line here.
void printForms(const char *usage, QTextStream &out)
{
    // Splits on the separator with its spaces, so a "|" written without them, as between two
    // choices inside one form, does not break the line.
    const QStringList forms = QString::fromUtf8(usage).split(QStringLiteral(" | "));
    for (const QString &form : forms)
        out << "  kadrelctl " << form << "\n";
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The list comes sorted by name, so the full help has a fixed order, whatever order the
    // commands were registered in.
    const std::vector<kadrelctl::Command> commands = kadrelctl::registeredCommands();
    if (args.size() > 1)
        return kadrelctl::usageError(err, "help [COMMAND]");
    if (args.size() == 1) {
        // The name must match exactly. Only the matching command's forms are printed, without the
        // general text.
        for (const kadrelctl::Command &command : commands)
            if (args.first() == QLatin1String(command.name)) {
                out << "usage:\n";
                printForms(command.usage, out);
                return 0;
            }
        // The word is the user's own input, so it is made printable before it is repeated; the
        // exit code is that of a wrong call.
        err << "help: no command " << kadrelctl::printable(args.first()) << " (kadrelctl help lists the commands)\n";
        return 2;
    }
    out << "usage: kadrelctl COMMAND ...\n"
           "Administers Kadrel 7: its settings file, plans, strings, FTP, RSS and the fleet, and the copy\n"
           "running for this user. Without --file it works on kadrel.cfg in the program's folder.\n\n";
    for (const kadrelctl::Command &command : commands)
        printForms(command.usage, out);
    out << "\nExit codes: 0 done, 1 failed, 2 called wrongly; fleet status: 3 when a screen is stale or\n"
           "missing. Errors go to standard error, each line starting with \"kadrelctl: \".\n"
           "kadrelctl help COMMAND shows one command's forms; kadrelctl --version the version.\n";
    return 0;
}

// help registers itself like the others and so appears in its own list.
const kadrelctl::CommandRegistrar registrar("help", "help [COMMAND]", run);

} // namespace
