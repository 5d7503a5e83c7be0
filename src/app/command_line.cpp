/*
 * Compares the first argument with fixed spellings to pick a start word, and holds the usage text
 * as one literal; nothing here acts on the word, it is only returned to the caller.
 */
#include "command_line.h"

namespace kadrel {

StartWord parseStartWord(const QStringList &args)
{
    // first() needs a list that is not empty, so a start without arguments must leave here.
    if (args.isEmpty())
        return StartWord::None;
    const QString &word = args.first();
    // Spellings outside the list do not match: "Down" is taken, "dOWN" ends as None.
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
    // "r" followed by a second argument falls through to None, while "down" followed by one still
    // gives Down.
    if (args.size() == 1 && oneOf({"r", "R"}))
        return StartWord::Immediate;
    if (oneOf({"--help", "-h"}))
        return StartWord::Help;
    if (oneOf({"--version"}))
        return StartWord::Version;
    // An unknown word gives the same value as no word, so the caller cannot tell the two apart.
    return StartWord::None;
}

QString startHelpText()
{
    // These words are typed by hand: a word added to or renamed in parseStartWord() needs its line
    // here too.
    return QStringLiteral("usage: kadrel7 [--allow-root] [down|sleep|kill|r]\n"
                          "Drives a public screen: a running string with icons and a clock, clips, Flash movies,\n"
                          "slide shows, web pages and a capture picture, started from a plan-file by its dispatcher.\n"
                          "\n"
                          "  down       log the user off (systemd-logind), then start as usual\n"
                          "  sleep      suspend the machine, then start as usual\n"
                          "  kill       close the copy that is running, and end\n"
                          "  r          start the running string at once (the only argument)\n"
                          "  --allow-root  run by root, start even on a folder another user can write\n"
                          "  --help     this text\n"
                          "  --version  the program's version\n"
                          "\n"
                          "A second start shows the running copy's main window. The program keeps its files\n"
                          "(kadrel.cfg, kadrel_lang.cfg, string and plan files) in the folder \"data\" beside it,\n"
                          "or beside it when there is none. SIGTERM ends it as its exit button does.\n"
                          "In a Wayland session it runs on XWayland. kadrelctl administers it (kadrelctl help).\n");
}

} // namespace kadrel
