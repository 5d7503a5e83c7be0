/*
 * Builds, checks and stores plan lines for the planner page. Text from the masked editor passes
 * through lineFromEditor and add() into the list, which open() replaces and save() writes out.
 * File errors are caught by guarded(), and "today" is taken from the context's clock.
 */
#include "planner.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/notifier.h"
#include "common/text_file.h"
#include "dispatcher_texts.h"
#include "common/guarded.h"
#include "plan_date_time.h"
#include "plan_line.h"

#include <QFileInfo>

namespace kadrel {

namespace {
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yy"));
}
} // namespace

Planner::Planner(const Context &context, QObject *parent) : QObject(parent), m_context(context) {}

// The mask yields 61 characters, equal to EditorMaxLength, with fields at the positions PlanLine
// reads. The character after ";" shows blanks and must equal EditorBlank.
QString Planner::editorInputMask()
{
    // '#': a digit (or sign) that may stay blank; 'n': a letter or digit that may stay blank.
    return QStringLiteral("##.##.## ##:##:##|n#|n#|##.##.## ##:##:##|nnnnnnnnnnnnnnnnnnn;_");
}

QString Planner::lineFromEditor(const QString &displayText)
{
    QString line = displayText;
    line.replace(EditorBlank, u' ');
    return line;
}

QString Planner::initialEditorText() const
{
    const QString today = dayText(m_context.clock.now().date());
    return today + QStringLiteral(" 17:00:30|k1|00|") + today + QStringLiteral(" 17:00:30|имя файла");
}

QString Planner::templateLine(const QDate &date)
{
    const QString day = dayText(date);
    return day + QStringLiteral(" 17:00:00|k1|00|") + day + QStringLiteral(" 17:00:30");
}

// Only the two date-times are checked; type, slot and flags are stored as typed.
bool Planner::add(const QString &line)
{
    const PlanLine planLine(line);
    const int year = m_context.clock.now().date().year();
    if (!parsePlanDateTime(planLine.startText(), year) || !parsePlanDateTime(planLine.stopText(), year)) {
        m_context.notifier.message(text::PlannerBadDateTime);
        return false;
    }
    m_list.append(line);
    return true;
}

void Planner::open(const QString &path)
{
    guarded(m_context.notifier, [&] { m_list.load(path); });
}

// On 5 March 2024 this gives "pz050324", without an extension.
QString Planner::proposedFileName() const
{
    return QStringLiteral("pz") + m_context.clock.now().date().toString(QStringLiteral("ddMMyy"));
}

void Planner::write(const QString &path)
{
    guarded(m_context.notifier, [&] { textfile::writeLines(path, m_list.rows()); });
}

void Planner::save(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        write(path);
        return;
    }
    // The path is captured by value, so the callback does not depend on save() still running.
    m_context.notifier.ask(text::PlannerOverwriteTitle, text::PlannerOverwriteQuestion, Buttons::YesNo,
                           [this, path](Answer answer) {
                               if (answer == Answer::Yes)
                                   write(path);
                               else
                                   m_context.notifier.message(text::PlannerNotSaved);
                           });
}

void Planner::toggleHelp()
{
    m_helpVisible = !m_helpVisible;
    emit helpVisibleChanged(m_helpVisible);
}

void Planner::replaceDate(const QDate &from, const QDate &to)
{
    const QString fromText = dayText(from);
    const QString toText = dayText(to);
    QStringList rows = m_list.rows();
    for (QString &row : rows)
        if (row.contains(fromText))
            row = toText + row.mid(8, 16) + toText + row.mid(32, 9);
    // Changing a copy and setting it once gives a single changed() signal, or none when no row
    // differs.
    m_list.setRows(rows);
}

} // namespace kadrel
