#include "media_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace kadrel::test {

QString makeColourClip(const QTemporaryDir &dir, const QString &name, const QString &colour, int seconds)
{
    const QString path = dir.filePath(name);
    QProcess make;
    make.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("color=c=%1:size=320x240:rate=25:duration=%2").arg(colour).arg(seconds),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=duration=%1").arg(seconds), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                QStringLiteral("file:") + path});
    EXPECT_TRUE(make.waitForFinished(60000));
    EXPECT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    return path;
}

QString writeSlideShow(const QTemporaryDir &dir, const QString &name, const std::vector<TestSlide> &slides)
{
    QString styles;
    QString pages;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const TestSlide &slide = slides[i];
        const QString timing = slide.seconds > 0
            ? QStringLiteral(R"( presentation:transition-type="automatic" presentation:duration="PT00H00M%1S")")
                  .arg(slide.seconds, 0, 'f', 3)
            : QString();
        styles += QStringLiteral(R"(<style:style style:name="dp%1" style:family="drawing-page">)"
                                 R"(<style:drawing-page-properties%2 draw:fill="solid" draw:fill-color="%3")"
                                 R"( presentation:background-visible="true"/></style:style>)")
                      .arg(i)
                      .arg(timing, slide.colour);
        pages += QStringLiteral(R"(<draw:page draw:name="s%1" draw:style-name="dp%1"/>)").arg(i);
    }
    const QString document = QStringLiteral(
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
        R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
        R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
        R"( xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0")"
        R"( office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">)"
        R"(<office:automatic-styles>%1</office:automatic-styles>)"
        R"(<office:body><office:presentation>%2</office:presentation></office:body></office:document>)")
                                 .arg(styles, pages);
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(document.toUtf8());
    return path;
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
