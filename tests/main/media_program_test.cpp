// The real kadrel7 on a real X server: a plan-file with clip lines (held and
// resumed) and a broadcast line, and one with a web line and a Flash line,
// run on the real clock through the dispatcher into the media windows.

#include "media_fixture.h"
#include "page_server.h"
#include "program_copy.h"
#include "trace_movie.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kadrel;
using test::waitUntil;

namespace {

// Whether the named top-level window is mapped, and where.
struct XWindow {
    bool mapped = false;
    QRect geometry;
};

XWindow xWindow(const QString &name)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
    info.waitForFinished(10000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    XWindow window;
    window.mapped = out.contains(QLatin1String("IsViewable"));
    const auto number = [&](const char *label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(out).captured(1).toInt();
    };
    window.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                            number("Height"));
    return window;
}

class MediaProgram : public testing::Test {
protected:
    // Into the settings file of the copy, which is not running.
    void set(const QString &key, const QString &value)
    {
        const test::ToolRun run = test::runTool(
            QStringLiteral("kadrelctl"),
            {QStringLiteral("settings"), QStringLiteral("set"), key, value, QStringLiteral("--file"),
             copy.folder().file(QStringLiteral("kadrel.cfg"))},
            copy.instanceEnvironment());
        EXPECT_EQ(run.code, 0) << key.toStdString() << ": " << run.err.toStdString();
    }
    QString at(const QDateTime &start, int seconds) const
    {
        return start.addSecs(seconds).toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
    }

    QTemporaryDir media;
    test::ProgramCopy copy;
};

TEST_F(MediaProgram, APlanHoldsAndResumesAClipAndShowsTheBroadcastAtTheirRectangles)
{
    const QString clip = test::makeColourClip(media, QStringLiteral("-клип 1.mp4"), QStringLiteral("red"), 60);
    // A first run writes a complete settings file on its way out ("kill" closes it).
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    set(QStringLiteral("SCEdit49"), clip);
    set(QStringLiteral("SpinEdit19"), QStringLiteral("600")); // left
    set(QStringLiteral("SpinEdit21"), QStringLiteral("100")); // top
    set(QStringLiteral("SpinEdit20"), QStringLiteral("320")); // width
    set(QStringLiteral("SpinEdit22"), QStringLiteral("240")); // height
    set(QStringLiteral("SCEdit100"), QStringLiteral("av://lavfi:testsrc"));
    set(QStringLiteral("SpinEdit53"), QStringLiteral("1000"));
    set(QStringLiteral("SpinEdit55"), QStringLiteral("500"));
    set(QStringLiteral("SpinEdit54"), QStringLiteral("200"));
    set(QStringLiteral("SpinEdit56"), QStringLiteral("150"));
    set(QStringLiteral("SCCheckbox19"), QStringLiteral("True"));
    set(QStringLiteral("SCEditn10"), copy.folder().file(QStringLiteral("plan.pln")));
    QProcess *program = copy.start();
    ASSERT_TRUE(copy.answers(30000));

    const QDateTime start = QDateTime::currentDateTime().addSecs(4);
    const QString plan = at(start, 0) + QStringLiteral("|k1|z0|") + at(start, 4) + QStringLiteral("\r\n") //
        + at(start, 6) + QStringLiteral("|t1|00|") + at(start, 9) + QStringLiteral("\r\n")              //
        + at(start, 11) + QStringLiteral("|k2|00|") + at(start, 14) + QStringLiteral("\r\n");
    copy.folder().write(QStringLiteral("plan.pln"), plan.toLatin1());
    const test::ToolRun run = test::runTool(QStringLiteral("kadrelctl"),
                                            {QStringLiteral("dispatcher"), QStringLiteral("start")},
                                            copy.instanceEnvironment());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormAVI")).mapped; }, 10000)) << "k1 did not start";
    EXPECT_EQ(xWindow(QStringLiteral("FormAVI")).geometry, QRect(600, 100, 320, 240));
    EXPECT_TRUE(waitUntil([] { return !xWindow(QStringLiteral("FormAVI")).mapped; }, 8000)) << "k1 was not held";
    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("Video Capture Devices")).mapped; }, 8000));
    EXPECT_EQ(xWindow(QStringLiteral("Video Capture Devices")).geometry, QRect(1000, 500, 200, 150));
    EXPECT_TRUE(waitUntil([] { return !xWindow(QStringLiteral("Video Capture Devices")).mapped; }, 8000));
    // k2 names an empty slot: the held clip resumes instead.
    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormAVI")).mapped; }, 8000)) << "the clip did not resume";
    EXPECT_TRUE(waitUntil([] { return !xWindow(QStringLiteral("FormAVI")).mapped; }, 8000)) << "k2 did not unload";

    // After the players have run, SIGTERM still ends the program the way the exit button does.
    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

TEST_F(MediaProgram, APlanShowsAPageAndPlaysAFlashMovieAtTheirRectanglesAndStopsThem)
{
    test::PageServer server;
    // The Flash player is shipped beside the program.
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/ruffle"),
                            copy.folder().file(QStringLiteral("ruffle"))));
    copy.folder().write(QStringLiteral("trace.swf"), test::traceMovie("played by the plan"));
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    set(QStringLiteral("SCEdit1w2"), server.address(QStringLiteral("/plan-page")));
    set(QStringLiteral("SCEdit38"), QStringLiteral("60"));  // top
    set(QStringLiteral("SCEdit39"), QStringLiteral("700")); // left
    set(QStringLiteral("SCEdit44"), QStringLiteral("400")); // width
    set(QStringLiteral("SCEdit46"), QStringLiteral("300")); // height
    set(QStringLiteral("SCEdit49"), copy.folder().file(QStringLiteral("trace.swf")));
    set(QStringLiteral("SpinEdit45"), QStringLiteral("200")); // left
    set(QStringLiteral("SpinEdit46"), QStringLiteral("320")); // width
    set(QStringLiteral("SpinEdit47"), QStringLiteral("500")); // top
    set(QStringLiteral("SpinEdit48"), QStringLiteral("240")); // height
    set(QStringLiteral("SCCheckbox19"), QStringLiteral("True"));
    set(QStringLiteral("SCEditn10"), copy.folder().file(QStringLiteral("plan.pln")));
    QProcess *program = copy.start({}, test::ProgramCopy::Log::Captured);
    ASSERT_TRUE(copy.answers(30000));

    const QDateTime start = QDateTime::currentDateTime().addSecs(8);
    const QString plan = at(start, 0) + QStringLiteral("|w2|00|") + at(start, 10) + QStringLiteral("\r\n") //
        + at(start, 16) + QStringLiteral("|f1|00|") + at(start, 50) + QStringLiteral("\r\n");
    copy.folder().write(QStringLiteral("plan.pln"), plan.toLatin1());
    const test::ToolRun run = test::runTool(QStringLiteral("kadrelctl"),
                                            {QStringLiteral("dispatcher"), QStringLiteral("start")},
                                            copy.instanceEnvironment());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormSite")).mapped; }, 30000)) << "w2 did not start";
    EXPECT_EQ(xWindow(QStringLiteral("FormSite")).geometry, QRect(700, 60, 400, 300));
    EXPECT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/plan-page")) >= 1; }, 30000));
    QString log;
    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormFlash")).mapped; }, 30000))
        << "f1 did not start: " << (log += QString::fromUtf8(program->readAllStandardError())).toStdString();
    EXPECT_EQ(xWindow(QStringLiteral("FormFlash")).geometry, QRect(200, 500, 320, 240));
    EXPECT_TRUE(waitUntil([&] {
        log += QString::fromUtf8(program->readAllStandardError());
        return log.contains(QLatin1String("flash trace: played by the plan"));
    }, 40000)) << "the movie's trace did not reach the program";
    // The web stop moves the window just above the desktop; it stays mapped.
    EXPECT_TRUE(waitUntil([] { return xWindow(QStringLiteral("FormSite")).geometry.top() == -(300 + 40); }, 15000));
    EXPECT_TRUE(xWindow(QStringLiteral("FormSite")).mapped);
    EXPECT_TRUE(waitUntil([] { return !xWindow(QStringLiteral("FormFlash")).mapped; }, 40000)) << "f1 did not stop";

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

} // namespace
