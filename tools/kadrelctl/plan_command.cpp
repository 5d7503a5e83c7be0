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

int check(const QStringList &lines, QTextStream &out)
{
    const int year = QDate::currentDate().year();
    int problems = 0;
    auto problem = [&](int number, const QString &reason) {
        out << "line " << number << ": " << kadrelctl::printable(reason, kadrelctl::Backslash::Kept) << "\n";
        ++problems;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const PlanLine line(lines.at(i));
        if (line.isBlank())
            continue;
        if (!parsePlanDateTime(line.startText(), year))
            problem(i + 1, QStringLiteral("start: ") + invalidDateTime(line.startText()).text());
        if (!parsePlanDateTime(line.stopText(), year))
            problem(i + 1, QStringLiteral("stop: ") + invalidDateTime(line.stopText()).text());
        if (line.typeLetter().isNull())
            problem(i + 1, QStringLiteral("no type letter"));
        else if (!PlanLine::isTypeLetter(line.typeLetter()))
            problem(i + 1, QStringLiteral("unknown type letter '%1'").arg(line.typeLetter()));
    }
    return problems == 0 ? 0 : 1;
}

int next(const QStringList &lines, const QDateTime &now, QTextStream &out, QTextStream &err)
{
    PlanList plan;
    plan.setRows(lines);
    if (plan.isEmpty()) {
        err << text::NoPlanLoaded << "\n";
        return 1;
    }
    try {
        const auto match = plan.findFirstStartingFrom(localSortKey(now), now.date().year());
        if (!match)
            out << "end of plan\n";
        else
            out << kadrelctl::printable(plan.rows().at(match->row), kadrelctl::Backslash::Kept) << "\t"
                << millisecondsUntil(now, match->start) << "\n";
        return 0;
    } catch (const Error &e) {
        err << e.text() << "\n";
        return 1;
    }
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    const std::optional<QString> at = kadrelctl::takeOptionValue(args, QStringLiteral("--at"));
    if (args.size() != 2 || (args.at(0) != QLatin1String("check") && args.at(0) != QLatin1String("next"))) {
        err << "usage: kadrelctl plan check FILE | plan next FILE [--at \"DD.MM.YY hh:mm:ss\"]\n";
        return 2;
    }
    QDateTime now = QDateTime::currentDateTime();
    if (at) {
        try {
            now = readPlanDateTime(*at, now.date().year());
        } catch (const Error &e) {
            err << e.text() << "\n";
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

kadrelctl::CommandRegistrar registrar("plan", "plan check FILE | plan next FILE [--at \"DD.MM.YY hh:mm:ss\"]", run);

} // namespace
