// The real kadrel7 on a real X server shows a slide show from a plan-file on
// the real clock: the dispatcher's "p" line runs it at its rectangle,
// Timer_ppt holds it after a "z" line, the next "p" line runs it again, and
// the program's end takes our office with it.

#include "media_fixture.h"
#include "program_copy.h"

#include "settings/keys.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

using namespace kadrel;
using test::waitUntil;

namespace {

constexpr int officeWaitMs = 60000;

bool centreIsRed()
{
    const QColor pixel = QGuiApplication::primaryScreen()->grabWindow(0, 760, 220, 1, 1).toImage().pixelColor(0, 0);
    return pixel == QColor(255, 0, 0);
}

class SlideProgram : public testing::Test {
protected:
    void set(const QString &key, const QString &value) { copy.setSetting(key, value); }
    static QString at(const QDateTime &start, int seconds) { return test::ProgramCopy::planMoment(start, seconds); }
    // Whether an office started for this copy is running (its profile is in the copy's folder).
    bool officeRunning() const
    {
        QProcess find;
        find.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), copy.folder().path() + QStringLiteral("config/")});
        find.waitForFinished(10000);
        return find.exitCode() == 0;
    }

    QTemporaryDir media;
    test::ProgramCopy copy;
};

TEST_F(SlideProgram, APlanRunsHoldsAndRunsAgainAShowAndTheEndClosesOurOffice)
{
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/impress_bridge.py"),
                            copy.folder().file(QStringLiteral("impress_bridge.py"))));
    const QString show = test::writeSlideShow(media, QStringLiteral("show.fodp"),
                                              {{QStringLiteral("#ff0000"), 2.5}, {QStringLiteral("#0000ff"), 2.5}});
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    set(key::MediaFileSlots[0], show);
    set(key::SlideShowLeftPx, QStringLiteral("600"));
    set(key::SlideShowTopPx, QStringLiteral("100"));
    set(key::SlideShowWidthPx, QStringLiteral("320"));
    set(key::SlideShowHeightPx, QStringLiteral("240"));
    set(key::LoadPlanFile, QStringLiteral("True"));
    set(key::PlanFilePath, copy.folder().file(QStringLiteral("plan.pln")));
    QProcess *program = copy.start();
    ASSERT_TRUE(copy.answers(30000));

    // Line 2 names an empty slot: the held show of line 1 runs again.
    const QDateTime start = QDateTime::currentDateTime().addSecs(3);
    const QString plan = at(start, 0) + QStringLiteral("|p1|z0|") + at(start, 60) + QStringLiteral("\r\n") //
                         + at(start, 30) + QStringLiteral("|p2|00|") + at(start, 60) + QStringLiteral("\r\n");
    copy.folder().write(QStringLiteral("plan.pln"), plan.toLatin1());
    const test::ToolRun run =
        test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("dispatcher"), QStringLiteral("start")},
                      copy.instanceEnvironment());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    EXPECT_TRUE(waitUntil(centreIsRed, officeWaitMs)) << "p1 is not shown at its rectangle";
    EXPECT_TRUE(officeRunning());
    EXPECT_TRUE(waitUntil([] { return !centreIsRed(); }, 10000)) << "Timer_ppt did not hold the show";
    EXPECT_TRUE(officeRunning()) << "a held show keeps its office";
    EXPECT_TRUE(waitUntil(centreIsRed, 40000)) << "p2 did not run the held show again";

    // The program's end closes our office, whatever it was showing.
    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
    EXPECT_TRUE(waitUntil([this] { return !officeRunning(); }, 15000));
}

} // namespace
