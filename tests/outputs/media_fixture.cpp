#include "media_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace kadrel::test {

namespace {

void runToEnd(const QString &program, const QStringList &args, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " hangs";
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

} // namespace

QString makeColourClip(const QTemporaryDir &dir, const QString &name, const QString &colour, int seconds)
{
    const QString path = dir.filePath(name);
    runToEnd(QStringLiteral("ffmpeg"),
             {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("color=c=%1:size=320x240:rate=25:duration=%2").arg(colour).arg(seconds),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("sine=duration=%1").arg(seconds), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
              QStringLiteral("file:") + path});
    return path;
}

QString makeDvdFolder(const QTemporaryDir &dir, const QString &name, const QString &colour)
{
    const QString title = dir.filePath(name + QStringLiteral(".mpg"));
    runToEnd(QStringLiteral("ffmpeg"),
             {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("color=c=%1:size=720x576:rate=25:duration=4").arg(colour), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=4"), QStringLiteral("-target"),
              QStringLiteral("pal-dvd"), QStringLiteral("file:") + title});
    const QString folder = dir.filePath(name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    runToEnd(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-t"), title}, environment);
    runToEnd(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-T")}, environment);
    return folder;
}

int coloursOnScreen(const QRect &area)
{
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    return int(colours.size());
}

bool screenShows(QPoint point, const QColor &colour)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    const QColor seen = image.pixelColor(0, 0);
    return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
        && std::abs(seen.blue() - colour.blue()) < 40;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

} // namespace kadrel::test
