#include "html_export.h"

#include "common/text_file.h"

#include <optional>

namespace kadrel::htmlexport {

namespace {

// The Russian system's short date and long time.
const char *const headingMomentFormat = "dd.MM.yyyy H:mm:ss";

// The text of one announcement line; none when too little of it is left.
std::optional<QString> paragraphText(const QString &line)
{
    // The icon selector goes; so do the spaces around the text (only those:
    // no letter of the announcement is cut).
    QString text = line.mid(1).trimmed();
    if (text.size() < 2)
        return std::nullopt;
    for (QChar c : {u'<', u'>', u']', u'[', u'{', u'}', u'^', u'#'}) {
        const qsizetype at = text.indexOf(c);
        if (at >= 0)
            text.remove(at, 1);
    }
    return text.toHtmlEscaped();
}

} // namespace

QStringList pageLines(const QStringList &sourceLines, const QDateTime &at)
{
    QStringList page{
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Бегущая строка</title>"),
        QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor=\"#CCFFCC\" text=\"black\" link=\"blue\" vlink=\"purple\" alink=\"red\">"),
        QStringLiteral("<p align=\"center\"><b>Бегущая строка на %1 </b></p>")
            .arg(at.toString(QString::fromLatin1(headingMomentFormat))),
    };
    for (const QString &line : sourceLines) {
        if (line.startsWith(u'^') || line.startsWith(u'~'))
            continue; // index and tariff lines of a ".str" file
        if (const std::optional<QString> text = paragraphText(line))
            page.append(QStringLiteral("<p> ") + *text + QStringLiteral("</p>"));
    }
    page.append(QStringLiteral("</body>"));
    page.append(QStringLiteral("</html>"));
    return page;
}

void FileStrToHtml(const QString &source, const QString &target, const QDateTime &at)
{
    textfile::writeLines(target, pageLines(textfile::readLines(source, textfile::contentFileMaxBytes), at));
}

} // namespace kadrel::htmlexport
