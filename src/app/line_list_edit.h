#pragma once

// Lists of lines shown in a plain text editor (the string block's lists, the
// plan lists): the text an operator edits and the lines it stands for.

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace kadrel {

// A final line break ends the last line rather than starting an empty one;
// an empty text has no line.
QStringList linesOf(const QString &text);
// The inverse of linesOf: an empty last line is kept by one more line break.
QString textOf(const QStringList &lines);
// New content in place of the old; the cursor and the scroll position stay
// where they were as far as the new content reaches.
void replaceKeepingCursor(QPlainTextEdit *edit, const QString &text);

} // namespace kadrel
