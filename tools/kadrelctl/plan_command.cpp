// kadrelctl plan check|next: checks a plan-file, and finds the line the
// dispatcher would arm at a given moment.

#include "command.h"

#include "common/error.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher_texts.h"
#include "dispatcher/plan_date_time.h"
#include "dispatcher/plan_line.h"
#include "dispatcher/plan_list.h"

#include <QDateTime>

namespace {

using namespace kadrel;

// Faults are what the dispatcher cannot read; warnings what it reads, though
// the author hardly meant it.
struct Findings {
    // Only faults decide the outcome: check() returns 1 when this is above zero, and warnings
    // leave it alone.
    int faults = 0;
    // The reason may quote text from the plan-file, so it passes through printable() before it
    // reaches the terminal.
    void fault(QTextStream &out, int number, const QString &reason)
    {
        out << "line " << number << ": " << kadrelctl::printable(reason, kadrelctl::Backslash::Kept) << "\n";
        ++faults;
    }
    // Static because it counts nothing: a plan with warnings alone still ends in "no fault" and
    // exit code 0.
    static void warning(QTextStream &out, int number, const QString &reason)
    {
        out << "line " << number << ": warning: " << reason << "\n";
    }
};

// Start and stop are parsed independently, so one line can give two faults. Their order is
// compared only when both could be read, and a stop equal to the start passes without a warning.
void checkTimes(const PlanLine &line, int number, int year, Findings &found, QTextStream &out)
{
    const std::optional<PlanDateTime> start = parsePlanDateTime(line.startText(), year);
    const std::optional<PlanDateTime> stop = parsePlanDateTime(line.stopText(), year);
    if (!start)
        found.fault(out, number, QStringLiteral("start: ") + invalidDateTime(line.startText()).text());
    if (!stop)
        found.fault(out, number, QStringLiteral("stop: ") + invalidDateTime(line.stopText()).text());
    if (start && stop && stop->sortKey() < start->sortKey())
        Findings::warning(out, number, QStringLiteral("the stop comes before the start"));
}

// The tests form one chain, so a line gets at most one finding here, the gravest first. isDigit()
// accepts decimal digits of any script, such as U+0663, and the comparison with '9' narrows that
// to 0 to 9.
void checkType(const PlanLine &line, int number, Findings &found, QTextStream &out)
{
    if (line.typeLetter().isNull())
        found.fault(out, number, QStringLiteral("no type letter"));
    else if (!PlanLine::isTypeLetter(line.typeLetter()))
        found.fault(out, number, QStringLiteral("unknown type letter '%1'").arg(line.typeLetter()));
    else if (!line.slotDigit().isDigit() || line.slotDigit().unicode() > '9')
        Findings::warning(out, number,
                          QStringLiteral("the type letter '%1' has no slot digit after it").arg(line.typeLetter()));
}

// Lines are numbered from 1 as they stand in the file: blank ones are skipped but still take up a
// number. A faulty line counts in the total too.
int check(const QStringList &lines, QTextStream &out)
{
    // Read once, so that all lines are parsed against the same year even if the clock passes New
    // Year during the check.
    const int year = QDate::currentDate().year();
    Findings found;
    int planLines = 0;
    // The latest start met so far, empty until a line with a readable start comes; latestLine is
    // the number of the line that set it, and the two change together.
    std::optional<qint64> latestStart;
    int latestLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const PlanLine line(lines.at(i));
        if (line.isBlank())
            continue;
        ++planLines;
        checkTimes(line, i + 1, year, found, out);
        checkType(line, i + 1, found, out);
        // The dispatcher walks from the top: a line below a later start never runs once that one has.
        if (const std::optional<PlanDateTime> start = parsePlanDateTime(line.startText(), year)) {
            if (latestStart && start->sortKey() < *latestStart)
                Findings::warning(out, i + 1,
                                  QStringLiteral("starts before line %1 above it; once line %1 has started, this line "
                                                 "never starts")
                                      .arg(latestLine));
            else {
                // An equal start comes here as well, so a later warning names the lowest line that
                // holds the latest start.
                latestStart = start->sortKey();
                latestLine = i + 1;
            }
        }
    }
    if (found.faults == 0) {
        out << planLines << " lines, no fault\n";
        return 0;
    }
    out << planLines << " lines, " << found.faults << (found.faults == 1 ? " fault\n" : " faults\n");
    return 1;
}

// "2 d 05:00:00", or "05:00:00" within a day.
QString waitText(qint64 waitMs)
{
    constexpr qint64 dayMs = 86400000;
    // The remainder is below 86400000, so it fits an int. 190800000 ms is 2 days (172800000) and
    // 18000000 ms, shown as "2 d 05:00:00". Fractions of a second are dropped: 1999 ms reads
    // "00:00:01".
    const QString time = QTime(0, 0).addMSecs(int(waitMs % dayMs)).toString(QStringLiteral("hh:mm:ss"));
    return waitMs >= dayMs ? QStringLiteral("%1 d %2").arg(waitMs / dayMs).arg(time) : time;
}

int next(const QStringList &lines, const QDateTime &now, QTextStream &out, QTextStream &err)
{
    PlanList plan;
    plan.setRows(lines);
    // Tested before the search, so that a plan without lines is an error (1) and not taken for a
    // plan that has run out (0).
    if (plan.isEmpty()) {
        err << text::NoPlanLoaded << "\n";
        return 1;
    }
    try {
        const auto match = plan.findFirstStartingFrom(localSortKey(now), now.date().year());
        if (!match) {
            out << "end of plan: no line starts at or after " << now.toString(QStringLiteral("dd.MM.yy hh:mm:ss"))
                << "\n";
            return 0;
        }
        const qint64 waitMs = millisecondsUntil(now, match->start);
        // The row counts from 0 within plan.rows(), the printed number from 1.
        out << "next line " << match->row + 1 << ": "
            << kadrelctl::printable(plan.rows().at(match->row), kadrelctl::Backslash::Kept) << "\n"
            << "starts in " << waitMs << " ms (" << waitText(waitMs) << ")\n";
        return 0;
    } catch (const Error &e) {
        err << e.text() << "\n";
        return 1;
    }
}

const char *const usage = "plan check FILE | plan next FILE [--at \"DD.MM.YY hh:mm:ss\"]";

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // A copy, since takeOptionValue() takes --at and its value out of the list; the count below
    // then sees the verb and the file alone.
    QStringList args = arguments;
    const std::optional<QString> at = kadrelctl::takeOptionValue(args, QStringLiteral("--at"));
    if (args.size() != 2 || (args.at(0) != QLatin1String("check") && args.at(0) != QLatin1String("next")))
        return kadrelctl::usageError(err, usage);
    QDateTime now = QDateTime::currentDateTime();
    if (at) {
        try {
            // The year of the real current moment is handed to the parser before the result
            // replaces that moment. A bad --at gives 2, like a mistake in usage, while an
            // unreadable file gives 1.
            now = readPlanDateTime(*at, now.date().year());
        } catch (const Error &e) {
            err << e.text() << "; expected --at \"" << kadrelctl::momentForm << "\"\n";
            return 2;
        }
    }
    QStringList lines;
    try {
        lines = textfile::readLines(args.at(1), textfile::contentFileMaxBytes);
    } catch (const Error &e) {
        err << e.text() << "\n";
        return 1;
    }
    if (args.at(0) == QLatin1String("check"))
        return check(lines, out);
    return next(lines, now, out, err);
}

// A namespace-scope object: constructing it at program start ties the name "plan" to run(), which
// has internal linkage and is reached from outside through this pointer.
kadrelctl::CommandRegistrar registrar("plan", usage, run);

} // namespace
