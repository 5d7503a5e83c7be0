#include "plan_list_edit_window.h"

#include "plan_list.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace kadrel {

namespace {

// A final line break ends the last row rather than starting an empty one;
// an empty text has no row.
QStringList rowsOf(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList rows = text.split(u'\n');
    if (rows.size() > 1 && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

// The inverse of rowsOf: an empty last row is kept by one more line break.
QString textOf(const QStringList &rows)
{
    QString text = rows.join(u'\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        text += u'\n';
    return text;
}

} // namespace

PlanListEdit::PlanListEdit(PlanList &list, QWidget *parent) : QPlainTextEdit(parent), m_list(&list)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(&list, &PlanList::changed, this, &PlanListEdit::showRows);
    connect(this, &QPlainTextEdit::textChanged, this, &PlanListEdit::edited);
    showRows();
}

void PlanListEdit::edited()
{
    if (m_showing || !m_list)
        return;
    m_list->setRows(rowsOf(toPlainText()));
}

void PlanListEdit::showRows()
{
    if (!m_list)
        return;
    const QStringList &rows = m_list->rows();
    // The text the operator is typing already holds the rows: it is left alone.
    if (rowsOf(toPlainText()) == rows)
        return;
    QScopedValueRollback guard(m_showing, true);

    const QTextCursor before = textCursor();
    const int lineNumber = before.blockNumber();
    const int column = before.positionInBlock();
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();

    setPlainText(textOf(rows));

    QTextDocument *text = document();
    const QTextBlock line = text->findBlockByNumber(std::min(lineNumber, text->blockCount() - 1));
    QTextCursor after(text);
    after.setPosition(line.position() + std::min(column, line.length() - 1));
    setTextCursor(after);
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

} // namespace kadrel
