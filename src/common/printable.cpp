/*
 * Copies text character by character, escaping by Unicode category, so U+0085 becomes \x85 just as
 * U+001B becomes \x1B; toUpper touches the digits alone.
 */
#include "printable.h"

namespace kadrel {

QString printable(const QString &text, Backslash backslash)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' && backslash == Backslash::Escaped)
            shown += QStringLiteral("\\\\");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x") + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

} // namespace kadrel
