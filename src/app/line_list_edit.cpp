/*
 * Converts between editor text and the lines it stands for, and swaps an editor's text without
 * moving the operator's view.
 */
#include "line_list_edit.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace kadrel {

QStringList linesOf(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString textOf(const QStringList &lines)
{
    QString text = lines.join(u'\n');
    // {"a", ""} joins to "a\n", which linesOf() would read as one line; the extra break makes it
    // "a\n\n" and keeps both.
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    return text;
}

void replaceKeepingCursor(QPlainTextEdit *edit, const QString &text)
{
    const QTextCursor before = edit->textCursor();
    const int lineNumber = before.blockNumber();
    const int column = before.positionInBlock();
    const int vertical = edit->verticalScrollBar()->value();
    const int horizontal = edit->horizontalScrollBar()->value();

    edit->setPlainText(text);

    QTextDocument *document = edit->document();
    const QTextBlock line = document->findBlockByNumber(std::min(lineNumber, document->blockCount() - 1));
    QTextCursor after(document);
    // A block's length counts its line separator, so length minus one is the last cursor position
    // within the line.
    after.setPosition(line.position() + std::min(column, line.length() - 1));
    edit->setTextCursor(after);
    // Restored after the cursor, because setting the cursor may itself scroll the view.
    edit->verticalScrollBar()->setValue(vertical);
    edit->horizontalScrollBar()->setValue(horizontal);
}

} // namespace kadrel
