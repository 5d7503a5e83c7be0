// kadrelctl strings show: load a string file as the ticker would at a given
// moment and print the block it gives.

#include "command.h"

#include "common/error.h"
#include "ticker/string_block.h"
#include "ticker/string_file.h"

#include <QDateTime>

using namespace kadrel;

namespace {

const char *const usage = "strings show FILE [--at \"DD.MM.YY hh:mm:ss\"]";

// "DD.MM.YY hh:mm:ss" (a four-digit year is accepted too); the time may be left out.
std::optional<QDateTime> parseMoment(const QString &text)
{
    // Runs of spaces count as one, so at most a date and a time remain; a third part makes the
    // text invalid.
    const QStringList parts = text.simplified().split(u' ');
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    const std::optional<QDate> date = stringfile::parseShortDate(parts.at(0), QDate::currentDate().year());
    if (!date)
        return std::nullopt;
    // Midnight stands when the time is left out: "05.03.24" means 00:00:00 on that day.
    QTime time(0, 0);
    if (parts.size() == 2) {
        // H takes the hour with or without a leading zero, so "5:00:00" and "05:00:00" are the
        // same; "25:00:00" gives an invalid time.
        time = QTime::fromString(parts.at(1), QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(*date, time);
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    // value(0) gives an empty string for an empty list, where at(0) would be out of range; past
    // this test the list has an element to remove.
    if (args.value(0) != QLatin1String("show")) {
        return kadrelctl::usageError(err, usage);
    }
    args.removeFirst();
    QDateTime moment = QDateTime::currentDateTime();
    if (const std::optional<QString> at = kadrelctl::takeOptionValue(args, QStringLiteral("--at"))) {
        const std::optional<QDateTime> parsed = parseMoment(*at);
        if (!parsed) {
            // A bad moment gives 2, as a mistake on the command line; a file that cannot be loaded
            // gives 1.
            err << "strings: '" << *at << "' is not a moment of the form DD.MM.YY hh:mm:ss\n";
            return 2;
        }
        moment = *parsed;
    }
    if (args.size() != 1) {
        return kadrelctl::usageError(err, usage);
    }
    const QString path = args.at(0);

    StringBlock block;
    // Emptied before loading, so nothing but the file's own content can show in the output.
    block.replace({});
    try {
        block.LoadStrFile(path, moment);
    } catch (const Error &error) {
        err << "strings: " << error.text() << "\n";
        return 1;
    }

    // The sizes of the three lists are printed separately, so a difference between them can be
    // seen. The rows below go by the number of texts and are numbered from 1.
    out << "counts " << block.texts().size() << ' ' << block.indexes().size() << ' ' << block.tariffs().size() << "\n";
    for (int i = 0; i < block.texts().size(); ++i)
        out << i + 1 << '\t' << block.indexAt(i) << '\t' << block.tariffAt(i) << '\t'
            << kadrelctl::printable(block.textAt(i), kadrelctl::Backslash::Kept) << "\n";
    return 0;
}

const kadrelctl::CommandRegistrar registrar("strings", usage, run);

} // namespace
