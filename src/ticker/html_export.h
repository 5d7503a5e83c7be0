#pragma once

// The running string's text as a small web page ("run_string.htm"), which
// the FTP upload publishes. Every text is HTML-escaped, so an announcement
// (or a headline from a feed) can never put markup into the page.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kadrel::htmlexport {

// The page's lines for the lines of a string file; `at` is the moment in its heading.
QStringList pageLines(const QStringList &sourceLines, const QDateTime &at);

// `FileStrToHtml`: reads source (a text list or a ".str" file, Windows-1251)
// and writes target whole. A source that cannot be read or a target that
// cannot be written throws kadrel::Error; the target is then left as it was.
void FileStrToHtml(const QString &source, const QString &target, const QDateTime &at);

} // namespace kadrel::htmlexport
