/*
 * Keeps a text editor and a PlanList equal in both directions: typing goes through edited() to the
 * list, and the list's changed() comes back through showRows().
 */
#include "plan_list_edit.h"

#include "app/line_list_edit.h"

#include "plan_list.h"

#include <QScopedValueRollback>

namespace kadrel {

PlanListEdit::PlanListEdit(PlanList &list, QWidget *parent) : QPlainTextEdit(parent), m_list(&list)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(&list, &PlanList::changed, this, &PlanListEdit::showRows);
    connect(this, &QPlainTextEdit::textChanged, this, &PlanListEdit::edited);
    showRows();
}

void PlanListEdit::edited()
{
    // Replacing the text in showRows also fires textChanged, which must not be written back as an
    // edit.
    if (m_showing || !m_list)
        return;
    m_list->setRows(linesOf(toPlainText()));
}

void PlanListEdit::showRows()
{
    if (!m_list)
        return;
    const QStringList &rows = m_list->rows();
    // The text the operator is typing already holds the rows: it is left alone.
    if (linesOf(toPlainText()) == rows)
        return;
    QScopedValueRollback guard(m_showing, true);
    replaceKeepingCursor(this, textOf(rows));
}

} // namespace kadrel
