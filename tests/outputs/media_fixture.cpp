/*
 * Makes test media with outside programs or as plain text, reads pixels back from the primary
 * screen, and waits while the event loop runs. The writers put their files in the caller's
 * temporary folder and return the path. Their failures are reported with EXPECT, so the path comes
 * back even when nothing usable was written, and the test goes on.
 */
#include "media_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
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

// An empty environment means the program inherits the test's own. A program still running after 60
// seconds fails the check and is killed when the QProcess is destroyed.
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
    // The "file:" prefix makes ffmpeg take the rest as a path, not as an option or another
    // protocol. -y overwrites without asking, as a question would leave the run waiting.
    runToEnd(QStringLiteral("ffmpeg"),
             {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
              QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("color=c=%1:size=320x240:rate=25:duration=%2").arg(colour).arg(seconds),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("sine=duration=%1").arg(seconds), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
              QStringLiteral("file:") + path});
    return path;
}

QString makeDvdFolder(const QTemporaryDir &dir, const QString &name, const QString &colour)
{
    const QString title = dir.filePath(name + QStringLiteral(".mpg"));
    // The 720x576 picture at 25 frames a second is the PAL size and rate that the pal-dvd target
    // expects.
    runToEnd(QStringLiteral("ffmpeg"),
             {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
              QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("color=c=%1:size=720x576:rate=25:duration=4").arg(colour), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=4"),
              QStringLiteral("-target"), QStringLiteral("pal-dvd"), QStringLiteral("file:") + title});
    const QString folder = dir.filePath(name);
    // A set environment replaces the inherited one, so it starts as a copy of the system's and
    // only the video format is added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    // The order matters: the first run writes the title set from the clip, and the second, with
    // -T, writes the disc's table of contents from the title sets already in the folder.
    runToEnd(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-t"), title}, environment);
    runToEnd(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-T")}, environment);
    return folder;
}

int coloursOnScreen(const QRect &area)
{
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    // The mask keeps the top four bits of each channel and drops alpha, so 0x12 and 0x1F both
    // count as 0x10 and slight noise adds few colours. An empty grab gives 0.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    return int(colours.size());
}

bool screenShows(QPoint point, const QColor &colour)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    // Each channel must differ by less than 40: for pure red, a red value of 216 passes and 215
    // does not.
    const QColor seen = image.pixelColor(0, 0);
    return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
           && std::abs(seen.blue() - colour.blue()) < 40;
}

QString writeSlideShow(const QTemporaryDir &dir, const QString &name, const std::vector<TestSlide> &slides)
{
    QString styles;
    QString pages;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const TestSlide &slide = slides[i];
        // A slide of 2.5 seconds gets the duration PT00H00M2.500S; with 0 or less the attributes
        // are left out and the slide waits for a click.
        const QString timing =
            slide.seconds > 0
                ? QStringLiteral(R"( presentation:transition-type="automatic" presentation:duration="PT00H00M%1S")")
                      .arg(slide.seconds, 0, 'f', 3)
                : QString();
        // Style dpN belongs to page sN alone, so each slide has its own colour and timing. The
        // first arg() fills %1 with the index, the second fills %2 and %3 together.
        styles += QStringLiteral(R"(<style:style style:name="dp%1" style:family="drawing-page">)"
                                 R"(<style:drawing-page-properties%2 draw:fill="solid" draw:fill-color="%3")"
                                 R"( presentation:background-visible="true"/></style:style>)")
                      .arg(i)
                      .arg(timing, slide.colour);
        pages += QStringLiteral(R"(<draw:page draw:name="s%1" draw:style-name="dp%1"/>)").arg(i);
    }
    const QString document =
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                       R"(<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
                       R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
                       R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
                       R"( xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0")"
                       R"( office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">)"
                       R"(<office:automatic-styles>%1</office:automatic-styles>)"
                       R"(<office:body><office:presentation>%2</office:presentation></office:body></office:document>)")
            .arg(styles, pages);
    const QString path = dir.filePath(name);
    // The QFile closes as the function returns, so the text is flushed to disk before the caller
    // opens the path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(document.toUtf8());
    return path;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // The condition is tested before the deadline, so it runs at least once, even with a timeout
    // of 0, and once more after the last events. The short sleep keeps the loop from taking a
    // whole processor.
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
