/*
 * Composes the desktop entry as lines of text. The program path passes through two layers, first
 * the quoting of a command argument and then the escaping of a string value, while the working
 * folder needs only the second.
 */
#include "autostart_entry.h"

#include <QFileInfo>

namespace kadrel::autostartentry {

namespace {

// Characters that make an Exec argument need quotes.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

} // namespace

QString escapeString(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString execArgument(const QString &argument)
{
    QString quoted;
    // An empty argument must be quoted, or it would vanish from the command line.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) {
        if (isReserved(c))
            needsQuotes = true;
        // A single '%' would start a field code in Exec; it is doubled with or without quotes and
        // does not itself call for them.
        if (c == u'%') {
            quoted += QLatin1String("%%");
            continue;
        }
        // Inside double quotes these four take a backslash.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted = u'"' + quoted + u'"';
    else
        quoted = QString(argument).replace(QLatin1String("%"), QLatin1String("%%"));
    // Escaping comes last and doubles the backslashes added above: a '$' becomes \$ in the quotes
    // and \\$ in the file.
    return escapeString(quoted);
}

QByteArray text(const QString &programPath)
{
    QString folder = QFileInfo(programPath).absolutePath();
    const QString lines[] = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Kadrel"),
        QStringLiteral("Comment=Kadrel"),
        QStringLiteral("Exec=") + execArgument(programPath),
        QStringLiteral("Path=") + escapeString(folder),
        QStringLiteral("Terminal=false"),
    };
    QByteArray out;
    // The last line ends with a newline too.
    for (const QString &line : lines)
        out += line.toUtf8() + '\n';
    return out;
}

} // namespace kadrel::autostartentry
