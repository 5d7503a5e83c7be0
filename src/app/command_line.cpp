#include "command_line.h"

namespace kadrel {

StartWord parseStartWord(const QStringList &args)
{
    if (args.isEmpty())
        return StartWord::None;
    const QString &word = args.first();
    auto oneOf = [&word](std::initializer_list<const char *> forms) {
        for (const char *form : forms)
            if (word == QLatin1String(form))
                return true;
        return false;
    };
    if (oneOf({"down", "Down", "DOWN"}))
        return StartWord::Down;
    if (oneOf({"sleep", "Sleep", "SLEEP"}))
        return StartWord::Sleep;
    if (oneOf({"kill", "Kill", "KILL"}))
        return StartWord::Kill;
    if (args.size() == 1 && oneOf({"r", "R"}))
        return StartWord::Immediate;
    return StartWord::None;
}

} // namespace kadrel
