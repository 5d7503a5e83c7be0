#include "x_windows.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace kadrel::test {

QString toolOutput(const QString &program, const QStringList &args)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        ADD_FAILURE() << program.toStdString() << ' ' << args.join(u' ').toStdString() << " hangs";
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString xdotool(const QStringList &args)
{
    return toolOutput(QStringLiteral("xdotool"), args).trimmed();
}

QString visibleWindow(const QString &title)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QString found = xdotool({"search", "--onlyvisible", "--name", title});
        if (!found.isEmpty())
            return found.split(u'\n').first();
        QThread::msleep(100);
    }
    return {};
}

QStringList visibleWindowTitles(const QString &windowClass)
{
    QStringList titles;
    const QString found = xdotool({"search", "--onlyvisible", "--class", windowClass});
    for (const QString &window : found.split(u'\n', Qt::SkipEmptyParts))
        titles.append(xdotool({"getwindowname", window}));
    return titles;
}

QPoint windowCorner(const QString &window)
{
    const QString geometry = xdotool({"getwindowgeometry", "--shell", window});
    QPoint corner;
    for (const QString &line : geometry.split(u'\n')) {
        if (line.startsWith("X="))
            corner.setX(line.mid(2).toInt());
        if (line.startsWith("Y="))
            corner.setY(line.mid(2).toInt());
    }
    return corner;
}

void clickIn(const QString &window, QPoint point)
{
    const QPoint corner = windowCorner(window);
    xdotool({"mousemove", "--sync", QString::number(corner.x() + point.x()), QString::number(corner.y() + point.y()),
             "click", "1"});
}

XWindow xWindow(const QString &name)
{
    const QString out = toolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
    XWindow window;
    window.mapped = out.contains(QLatin1String("IsViewable"));
    const auto number = [&](const char *label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(out).captured(1).toInt();
    };
    window.geometry =
        QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    return window;
}

} // namespace kadrel::test
