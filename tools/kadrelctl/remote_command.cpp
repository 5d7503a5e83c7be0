// kadrelctl status | phrase | string | dispatcher: remote control of the
// running copy over its single-instance channel (same user only).

#include "command.h"

#include "app/instance_channel.h"
#include "ticker/ticker_engine.h"

#include <QJsonDocument>

#include <optional>

using namespace kadrel;

namespace {

// Sends one request; prints the answer's error, or hands the answer back.
std::optional<QString> ask(const QString &line, QTextStream &err, int &exitCode)
{
    // exitCode is set on every path, so the value a caller puts in beforehand does not matter.
    // Both failures give 1.
    const std::optional<QString> answer = InstanceChannel::request(line);
    if (!answer) {
        err << "kadrelctl: no running Kadrel to talk to\n";
        exitCode = 1;
        return std::nullopt;
    }
    if (answer->startsWith(QLatin1String("error"))) {
        // Skips "error" and the separator after it: "error no such verb" prints "no such verb".
        // For a bare "error", mid() gives an empty text.
        err << "kadrelctl: " << answer->mid(6) << "\n";
        exitCode = 1;
        return std::nullopt;
    }
    exitCode = 0;
    return answer;
}

const char *const statusUsage = "status";
const char *const phraseUsage = "phrase TEXT";
const char *const stringUsage = "string stop|continue|restart";
const char *const dispatcherUsage = "dispatcher start|stop";

int runStatus(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty())
        return kadrelctl::usageError(err, statusUsage);
    int exitCode = 0;
    const std::optional<QString> answer = ask(QStringLiteral("status"), err, exitCode);
    if (answer) {
        const QJsonDocument json = QJsonDocument::fromJson(answer->toUtf8());
        // Indented JSON already ends with a line break, so one is added only to an answer that is
        // not a JSON object and is printed as it came.
        out << (json.isObject() ? QString::fromUtf8(json.toJson(QJsonDocument::Indented)) : *answer + u'\n');
    }
    return exitCode;
}

// Both checks come before the request, so a refused phrase never reaches the running copy and
// gives 2, while a failure of the request gives 1.
int runPhrase(const QStringList &args, QTextStream &, QTextStream &err)
{
    if (args.isEmpty())
        return kadrelctl::usageError(err, phraseUsage);
    // The words may come unquoted: the arguments Hello, big, world become "Hello big world".
    // Joining comes first, so the length check counts the added spaces too.
    const QString text = args.join(u' ');
    // The request is one line, so a line break inside the phrase must not get through. Tabs are
    // refused as well; a space (0x20) is the lowest code accepted.
    for (QChar c : text)
        if (c.unicode() < 0x20) {
            err << "kadrelctl: a phrase is one line of text, without control characters\n";
            return 2;
        }
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two. A phrase of exactly the maximum length passes.
    if (text.size() > TickerEngine::maxShownLineChars) {
        err << "kadrelctl: a phrase is at most " << TickerEngine::maxShownLineChars
            << " characters (the program cuts a longer one); this one has " << text.size() << "\n";
        return 2;
    }
    int exitCode = 0;
    ask(QStringLiteral("phrase ") + text, err, exitCode);
    return exitCode;
}

// Shared by string and dispatcher: the one argument must equal an allowed word, case included, so
// "Stop" gets the usage text. An accepted word is sent after the verb, as in "string stop".
int operation(const QStringList &args, QTextStream &err, const QString &verb, const QStringList &allowed,
              const char *usage)
{
    // The size is tested first, because first() must not be called on an empty list.
    if (args.size() != 1 || !allowed.contains(args.first()))
        return kadrelctl::usageError(err, usage);
    int exitCode = 0;
    ask(verb + u' ' + args.first(), err, exitCode);
    return exitCode;
}

int runString(const QStringList &args, QTextStream &, QTextStream &err)
{
    return operation(args, err, QStringLiteral("string"),
                     {QStringLiteral("stop"), QStringLiteral("continue"), QStringLiteral("restart")}, stringUsage);
}

int runDispatcher(const QStringList &args, QTextStream &, QTextStream &err)
{
    return operation(args, err, QStringLiteral("dispatcher"), {QStringLiteral("start"), QStringLiteral("stop")},
                     dispatcherUsage);
}

kadrelctl::CommandRegistrar statusCommand("status", statusUsage, runStatus);
kadrelctl::CommandRegistrar phraseCommand("phrase", phraseUsage, runPhrase);
kadrelctl::CommandRegistrar stringCommand("string", stringUsage, runString);
kadrelctl::CommandRegistrar dispatcherCommand("dispatcher", dispatcherUsage, runDispatcher);

} // namespace
