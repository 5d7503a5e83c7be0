#pragma once

// The XDG autostart entry that starts the program at the user's log-on, with
// its own folder as the working directory (the freedesktop.org desktop entry format, version 1.5).

#include <QByteArray>
#include <QString>

namespace kadrel::autostartentry {

inline const QString FileName = QStringLiteral("Kadrel.desktop");

// One argument of the Exec key: quoted when it holds a reserved character,
// '%' doubled, then escaped as a string value.
QString execArgument(const QString &argument);
// The value of a string key: backslash, newline, tab and CR escaped.
QString escapeString(const QString &value);
// The whole entry for the program at programPath (absolute), UTF-8.
QByteArray text(const QString &programPath);

} // namespace kadrel::autostartentry
