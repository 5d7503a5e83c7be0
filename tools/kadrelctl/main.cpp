#include "command.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <clocale>
#include <vector>

namespace kadrelctl {

namespace {
std::vector<Command> &commands()
{
    static std::vector<Command> all;
    return all;
}
} // namespace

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
    args.remove(i, std::min<qsizetype>(2, args.size() - i));
    return value;
}

QString takeOption(QStringList &args, const QString &name)
{
    return takeOptionValue(args, name).value_or(QString());
}

QString programFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

} // namespace kadrelctl

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty()) {
        const QString name = args.takeFirst();
        for (const kadrelctl::Command &command : kadrelctl::commands())
            if (name == QLatin1String(command.name))
                return command.run(args, out, err);
        err << "kadrelctl: unknown command " << name << "\n";
    }
    err << "usage:\n";
    for (const kadrelctl::Command &command : kadrelctl::commands())
        err << "  kadrelctl " << command.usage << "\n";
    return 2;
}
