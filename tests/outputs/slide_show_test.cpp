// Slide shows in a real LibreOffice on a real X server: the bridge beside the
// program, our own office with a profile of the test's, a presentation
// written by the test. Timer_ppt runs on the simulated clock; the office on
// real time.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "media_fixture.h"
#include "test_support.h"
#include "x_windows.h"
#include "outputs/impress_show.h"
#include "outputs/output_table.h"
#include "outputs/slide_show.h"
#include "outputs/slide_show_texts.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include "platform/helper_priority.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace kadrel;
using test::waitUntil;

namespace {

// An upper limit in real time for what the office does; a wait ends as soon as its condition
// holds.
constexpr int officeWaitMs = 120000;

QColor screenPixel(QPoint at)
{
    // Window 0 is the whole screen, so the pixel is what a viewer sees there, whichever program
    // drew it.
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool processAlive(qint64 pid)
{
    // Signal 0 delivers nothing and just asks whether the process exists. The check for a positive
    // id is needed because kill takes 0 and negative numbers as process groups. A process that has
    // ended but has not been waited for still counts as alive.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// The office's own program (soffice.bin) in the process group our office leads.
qint64 officeProgram(qint64 group)
{
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        QFile stat(processes.next() + QStringLiteral("/stat"));
        // Not every folder in /proc is a process, and a process can end between the listing and
        // the open.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The name stands in brackets and may hold spaces or brackets itself, so the fields are
        // counted from the last closing one.
        const qsizetype nameEnd = text.lastIndexOf(')');
        // Skips the bracket and the space after it, which leaves state, parent and process group
        // as fields 0, 1 and 2. From "812 (soffice.bin) S 800 790" the group is 790, and the id
        // returned is 812.
        const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
        if (text.contains("(soffice.bin)") && fields.size() > 2 && fields[2].toLongLong() == group)
            return text.left(text.indexOf(' ')).toLongLong();
    }
    // No match gives 0, which is no process id; callers must check for it before they send a
    // signal.
    return 0;
}

// An .odp whose OnLoad event runs a Basic macro that opens a message box.
QString writeMacroPresentation(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("macro.odp"));
    QProcess writer;
    writer.start(
        QStringLiteral("/usr/bin/python3"),
        {qEnvironmentVariable("KADREL_SOURCE_DIR") + QStringLiteral("/tests/outputs/fixtures/macro_presentation.py"),
         path});
    // The exit code means something only once the writer has finished, so the wait comes first. A
    // failure is recorded in the test, and the path is returned all the same.
    EXPECT_TRUE(writer.waitForFinished(30000) && writer.exitCode() == 0) << writer.readAllStandardError().toStdString();
    return path;
}

// One profile for the whole test program: only its first office start pays
// for creating it.
const QString &sharedProfile()
{
    // Static, so the folder stays until the test program ends and is then removed. It is declared
    // before the path because the path is made from it.
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("office-profile"));
    return path;
}

ImpressShow::Setup testSetup()
{
    // Starts from the program's own defaults and replaces just the bridge script and the profile,
    // so the tests run the same office command as the program.
    ImpressShow::Setup setup = ImpressShow::defaultSetup();
    setup.bridgeScript = qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/impress_bridge.py");
    setup.profileFolder = sharedProfile();
    return setup;
}

// Holds a complete slide show on a simulated clock with a recording notifier. The members are
// built in the order of their declaration: the context needs the clock, the notifier and the
// fields, and the show needs the context, the engine and the table, so it comes last and is
// destroyed first.
class SlideShowOffice : public testing::Test {
protected:
    explicit SlideShowOffice(ImpressShow::Setup setup = testSetup())
        : clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0))),
          fields(componentTable()), context{clock, notifier, fields, QDir::tempPath() + QLatin1Char('/')},
          engine(std::move(setup)), outputs(notifier), show(context, engine, outputs)
    {
        // The signal is the sign that a show is really on; startAndWait compares this count before
        // and after its request.
        QObject::connect(&show, &SlideShow::running, [this] { ++runs; });
        fields.setNumber(key::SlideShowLeftPx, 200);
        fields.setNumber(key::SlideShowTopPx, 150);
        fields.setNumber(key::SlideShowWidthPx, 400);
        fields.setNumber(key::SlideShowHeightPx, 300);
    }

    static OutputStart planStart(const char *slot) { return {QStringLiteral("p"), QString::fromLatin1(slot)}; }
    bool startAndWait(const OutputStart &request)
    {
        // The wait ends with a new run or with any error in the notifier, and only a new run gives
        // true. An error left from an earlier step would end it at once, so a test clears the
        // errors before it calls this again.
        const int before = runs;
        show.start(request);
        return waitUntil([&] { return runs > before || !notifier.errors.empty(); }, officeWaitMs) && runs > before;
    }
    QRect showWindow()
    {
        QRect rectangle;
        bool answered = false;
        // The engine answers through a callback, so the position is waited for and not read at
        // once.
        engine.geometry([&](QRect r, bool, const std::optional<ShowFailure> &) {
            rectangle = r;
            answered = true;
        });
        waitUntil([&] { return answered; }, officeWaitMs);
        return rectangle;
    }
    QString caption() const { return fields.caption(key::SlideShowResultLabel); }

    QTemporaryDir media;
    SimulatedClock clock;
    RecordingNotifier notifier;
    Fields fields;
    Context context;
    ImpressShow engine;
    OutputTable outputs; // keeps the dispatcher's hold code
    SlideShow show;
    int runs = 0;
};

// The middle of the show's rectangle: 200 + 400 / 2 and 150 + 300 / 2.
const QPoint rectangleCentre(400, 300);
const QColor red(255, 0, 0);

TEST_F(SlideShowOffice, RunsAtItsRectangleWithItsTotalThenHoldsResumesAndCloses)
{
    // The operator's own office, which ours must leave alone.
    QTemporaryDir operatorProfile;
    QProcess operatorOffice;
    // In a session of its own, so that the test can end all of it: killing
    // the soffice script alone leaves its soffice.bin running.
    operatorOffice.setChildProcessModifier([] { ::setsid(); });
    // A profile of its own makes this a separate office; a second start on a profile already in
    // use would join the running one.
    operatorOffice.start(ImpressShow::defaultSetup().office,
                         {QStringLiteral("-env:UserInstallation=file://") + operatorProfile.path(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore")});
    ASSERT_TRUE(operatorOffice.waitForStarted(30000));
    fields.setText(key::MediaFileSlots[0],
                   test::writeSlideShow(media, QStringLiteral("показ 1.fodp"),
                                        {{QStringLiteral("#ff0000"), 2.5}, {QStringLiteral("#0000ff"), 2.5}}));
    // Watching begins before the start, so a window that is mapped for a moment and then moved is
    // caught too.
    test::MappedWindows appeared;
    ASSERT_TRUE(startAndWait(planStart("1"))) << testing::PrintToString(notifier.errors);
    // The office's window never covers the public screen beyond the show's rectangle, not even between
    // its opening and its placing (a pixel in the corner at most).
    const QRect rectangle(200, 150, 400, 300);
    for (const QRect &window : appeared.mapped())
        EXPECT_TRUE(rectangle.contains(window) || window.width() * window.height() <= 1)
            << "a window mapped at " << window.x() << ',' << window.y() << ' ' << window.width() << 'x'
            << window.height();
    // Each slide of 2.5 s counts as 2, so the total is 4 s and not 5, and the timer below gets the
    // same 4000 ms.
    EXPECT_EQ(caption(), QStringLiteral("4 с или 0мин.4 сек. для 2 слайдов"));
    EXPECT_TRUE(show.lengthTimer().isActive());
    EXPECT_EQ(show.lengthTimer().intervalMs(), 4000);
    EXPECT_EQ(showWindow(), QRect(200, 150, 400, 300));
    // The office draws in its own time, so the colour is waited for.
    EXPECT_TRUE(waitUntil([] { return screenPixel(rectangleCentre) == red; })) << "the first slide is not shown";
    // This point is on the same row but 100 px to the left of the rectangle, which begins at x =
    // 200.
    EXPECT_NE(screenPixel({100, 300}), red) << "the show is larger than its rectangle";
    // Kept to tell later whether the same office is still running or a new one was started.
    const qint64 office = engine.officePid();
    // The office runs below the string's priority.
    EXPECT_EQ(processNiceness(pid_t(office)), helperNiceness());
    ASSERT_TRUE(processAlive(office));

    // Timer_ppt after a "pz" line: the show goes above the desktop, the office stays.
    outputs.setHoldCode(u'p', u'z');
    // Exactly the length of the show, so Timer_ppt fires once and finds the hold code set just
    // before.
    clock.advance(4000);
    EXPECT_TRUE(show.isHeld());
    EXPECT_TRUE(waitUntil([] { return screenPixel(rectangleCentre) != red; }));
    // The show's height of 300 and 200 more, which puts its lower edge at -200, well above the
    // screen.
    EXPECT_EQ(showWindow().top(), -300 - 200);
    EXPECT_TRUE(processAlive(office));

    // The next start, whatever it names, runs the held show again from its first slide.
    ASSERT_TRUE(startAndWait(planStart("7")));
    // The same process id shows that the held office was used again. Slot 7 has no file in this
    // test, so the start cannot have loaded anything from it.
    EXPECT_EQ(engine.officePid(), office);
    EXPECT_TRUE(waitUntil([] { return screenPixel(rectangleCentre) == red; }));
    EXPECT_EQ(show.lengthTimer().intervalMs(), 4000);

    // Any other hold code closes our document and our office; a later stop finds nothing to close.
    outputs.setHoldCode(u'p', u'0');
    clock.advance(4000);
    EXPECT_FALSE(show.isHeld());
    // The engine's own state and the real process are both checked, as the engine could call
    // itself closed while the office still runs.
    EXPECT_TRUE(waitUntil([&] { return !engine.isOpen() && !processAlive(office); }, officeWaitMs));
    EXPECT_TRUE(waitUntil([] { return screenPixel(rectangleCentre) != red; }));
    show.stop(Hold::Unload);
    EXPECT_FALSE(engine.isOpen());
    EXPECT_TRUE(notifier.errors.empty()) << testing::PrintToString(notifier.errors);
    EXPECT_EQ(operatorOffice.state(), QProcess::Running) << "the operator's office was closed";
    ::kill(static_cast<pid_t>(-operatorOffice.processId()), SIGKILL);
    // The signal above went to the negative id, which is the whole process group that setsid made;
    // this collects the ended script so that QProcess is not destroyed while it runs.
    operatorOffice.waitForFinished(10000);
}

// Under openbox, which keeps part of a window it manages on the screen: a held show leaves no band
// of itself on the screen's top rows.
TEST_F(SlideShowOffice, AHeldShowLeavesNothingOfItselfOnTheScreenUnderAWindowManager)
{
    // Lives to the end of the test, so the window is opened, placed and held under the manager.
    test::WindowManager manager;
    fields.setText(key::MediaFileSlots[0],
                   test::writeSlideShow(media, QStringLiteral("показ.fodp"), {{QStringLiteral("#ff0000"), 30}}));
    ASSERT_TRUE(startAndWait(planStart("1"))) << testing::PrintToString(notifier.errors);
    EXPECT_TRUE(waitUntil([] { return screenPixel(rectangleCentre) == red; })) << "the slide is not shown";

    outputs.setHoldCode(u'p', u'z');
    clock.advance(30000);
    EXPECT_TRUE(show.isHeld());
    int redPixels = 0;
    EXPECT_TRUE(waitUntil([&] {
        QScreen *screen = QGuiApplication::primaryScreen();
        // The top 450 rows reach down to the lower edge of the show's rectangle, 150 + 300, so
        // they take in its old place as well as the top of the screen.
        const QImage band = screen->grabWindow(0, 0, 0, screen->geometry().width(), 450).toImage();
        // Set back on each try, so the message gives the count of the last picture and not a sum.
        redPixels = 0;
        // Every second pixel each way is a quarter of the work, and a band two rows high is still
        // hit.
        for (int y = 0; y < band.height(); y += 2)
            for (int x = 0; x < band.width(); x += 2)
                redPixels += band.pixelColor(x, y) == red;
        return redPixels == 0;
    })) << redPixels
        << " pixels of the held show stay on the screen";
    show.stop(Hold::Unload);
    EXPECT_TRUE(waitUntil([&] { return !engine.isOpen(); }, officeWaitMs));
}

TEST_F(SlideShowOffice, FilesTheOfficeCannotShowAreReportedAndTheNextStartRuns)
{
    const QString notes = media.filePath(QStringLiteral("notes.odp"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name says presentation but the content is plain text, so the office can open the file
    // and still has no slides to show.
    file.write("just some words, no slides\n");
    file.close();
    const QString missing = media.filePath(QStringLiteral("missing.ppt"));
    const struct {
        QString path;
        const char *reason;
    } cases[] = {{missing, "no such file"}, {notes, "not a presentation"}};
    for (const auto &c : cases) {
        // The wait below looks for any error, so the one from the case before would end it too
        // early.
        notifier.errors.clear();
        fields.setText(key::SlideShowFile, c.path);
        // A start that names nothing takes the file from the SlideShowFile field.
        show.start(OutputStart{});
        ASSERT_TRUE(waitUntil([&] { return !notifier.errors.empty(); }, officeWaitMs)) << c.reason;
        // The whole list is compared, so a second message for the same failure would be found too.
        EXPECT_EQ(notifier.errors,
                  std::vector<QString>{text::SlideShowNotStarted.arg(c.path, QString::fromLatin1(c.reason))});
        // With no show on the screen there is no length to count, and a running timer would later
        // stop whatever came next.
        EXPECT_FALSE(show.lengthTimer().isActive());
    }
    notifier.errors.clear();
    // A lock left by an office that ended without closing the file does not stop the load.
    const QString good = test::writeSlideShow(media, QStringLiteral("good.fodp"), {{QStringLiteral("#ff0000"), 0}});
    QFile lock(media.filePath(QStringLiteral(".~lock.good.fodp#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("someone,else,host,01.01.2020 10:00,file:///home/someone/.config/libreoffice/4;\n");
    lock.close();
    fields.setText(key::SlideShowFile, good);
    ASSERT_TRUE(startAndWait(OutputStart{})) << testing::PrintToString(notifier.errors);
    // A slide without a timing waits for a click: no total, Timer_ppt stays off.
    EXPECT_EQ(caption(), QStringLiteral("0 с или 0мин.0 сек. для 1 слайдов"));
    EXPECT_FALSE(show.lengthTimer().isActive());

    show.stop(Hold::Unload);
    EXPECT_TRUE(waitUntil([&] { return !engine.isOpen(); }, officeWaitMs));
}

TEST_F(SlideShowOffice, AnOfficeKilledDuringAShowIsLoggedOnceAndTheNextStartRunsANewOne)
{
    fields.setText(key::SlideShowFile,
                   test::writeSlideShow(media, QStringLiteral("long.fodp"), {{QStringLiteral("#ff0000"), 60}}));
    ASSERT_TRUE(startAndWait(OutputStart{})) << testing::PrintToString(notifier.errors);
    const qint64 office = engine.officePid();
    // The id the engine knows is that of the group's leader. The program that draws the slides is
    // another process in the group, and that is the one to kill.
    const qint64 program = officeProgram(office);
    ASSERT_GT(program, 0);
    // Created before the kill, so that the line about the office's end cannot be missed.
    test::LoggedWarnings logged("kadrel.slides");
    ::kill(static_cast<pid_t>(program), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !logged.lines().isEmpty(); })) << "the office's end was not logged";
    // A condition that is never true makes this a plain wait of half a second, during which a
    // second line could still arrive.
    waitUntil([] { return false; }, 500); // nothing more comes
    // The line names the process the engine started, not the soffice.bin that was killed.
    // Comparing the full list also proves that there is just one line.
    EXPECT_EQ(
        logged.lines(),
        QStringList{QStringLiteral("LibreOffice (process %1) ended by itself: the slide show is gone").arg(office)});
    // An office that dies during a show goes to the log and not to the operator as an error.
    EXPECT_TRUE(notifier.errors.empty()) << testing::PrintToString(notifier.errors);
    EXPECT_FALSE(engine.isOpen());

    ASSERT_TRUE(startAndWait(OutputStart{})) << testing::PrintToString(notifier.errors);
    EXPECT_NE(engine.officePid(), office);
    EXPECT_TRUE(waitUntil([] { return screenPixel(rectangleCentre) == red; }));
    show.stop(Hold::Unload);
    EXPECT_TRUE(waitUntil([&] { return !engine.isOpen(); }, officeWaitMs));
    // The logger has been listening since before the kill, so the second office's ordinary end
    // must not have added a line.
    EXPECT_EQ(logged.lines().size(), 1) << "our own close was logged as an end: "
                                        << logged.lines().join(u'\n').toStdString();
}

TEST_F(SlideShowOffice, APresentationWithAMacroOpensNoDialogAndPlaysAndTheNextStartRuns)
{
    fields.setText(key::SlideShowFile, writeMacroPresentation(media));
    // The second pass shows that the first left nothing behind, such as an open dialog, that would
    // block a new start.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(startAndWait(OutputStart{})) << testing::PrintToString(notifier.errors);
        EXPECT_EQ(caption(), QStringLiteral("2 с или 0мин.2 сек. для 1 слайдов"));
        EXPECT_TRUE(waitUntil([] { return screenPixel(rectangleCentre) == red; })) << "the show does not play";
        // The office's notice comes a moment after the load, if it comes.
        QStringList windows;
        // Waits for a second window that should not come, so a good run uses the full five
        // seconds. The result is not needed: the list keeps the titles of the last look and is
        // compared below.
        waitUntil(
            [&] {
                windows = test::visibleWindowTitles(QStringLiteral("libreoffice"));
                return windows.size() > 1;
            },
            5000);
        // The show's own window is the single one allowed; a message box of the macro or a notice
        // about it would be another title.
        EXPECT_EQ(windows, QStringList{QStringLiteral("macro.odp - LibreOffice Impress")});
        EXPECT_TRUE(notifier.errors.empty()) << testing::PrintToString(notifier.errors);
        show.stop(Hold::Unload);
        EXPECT_TRUE(waitUntil([&] { return !engine.isOpen(); }, officeWaitMs));
    }
}

TEST(SlideShowBrokenOffice, AMissingOrSilentOfficeIsOneErrorAndNothingHangs)
{
    QTemporaryDir folder;
    const QString silentBridge = folder.filePath(QStringLiteral("silent.sh"));
    QFile script(silentBridge);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Reads nothing and answers nothing. With exec the shell becomes the sleep itself, so ending
    // that one process leaves no child behind.
    script.write("exec sleep 600\n");
    script.close();
    const struct {
        const char *name;
        // An empty python or bridge keeps the value of testSetup, so each case changes just the
        // part it breaks.
        QString python;
        QString bridge;
        QString office;
        QString error;
    } cases[] = {
        {"no office program", {}, {}, QStringLiteral("/nonexistent/soffice"), text::SlideShowOfficeMissing},
        {"an office that ends at once", {}, {}, QStringLiteral("/bin/false"), text::SlideShowOfficeMissing},
        {"a bridge that never answers", QStringLiteral("/bin/sh"), silentBridge, QStringLiteral("/bin/true"),
         text::SlideShowOfficeSilent.arg(1)},
    };
    for (const auto &c : cases) {
        ImpressShow::Setup setup = testSetup();
        // Short, so the silent bridge is given up soon. The text expected for it has a 1, which is
        // 1500 / 1000 in whole numbers.
        setup.callTimeoutMs = 1500;
        if (!c.python.isEmpty())
            setup.python = c.python;
        if (!c.bridge.isEmpty())
            setup.bridgeScript = c.bridge;
        setup.office = c.office;
        // Everything is built anew for each case, so no error or half-started office is carried
        // into the next.
        SimulatedClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        RecordingNotifier notifier;
        Fields fields(componentTable());
        Context context{clock, notifier, fields, QDir::tempPath() + QLatin1Char('/')};
        ImpressShow engine(setup);
        OutputTable outputs(notifier);
        SlideShow show(context, engine, outputs);
        // The file need not exist: the error expected is about the office, which fails before the
        // presentation matters.
        show.start({QStringLiteral("p"), QStringLiteral("/tmp/any.odp")});
        // The limit is the check against hanging: the error has to come by itself within 30
        // seconds of real time.
        EXPECT_TRUE(waitUntil([&] { return !notifier.errors.empty(); }, 30000)) << c.name;
        EXPECT_EQ(notifier.errors, std::vector<QString>{c.error}) << c.name;
        // After the failure the engine must count as closed and the timer be off, as if nothing
        // had been started.
        EXPECT_FALSE(engine.isOpen()) << c.name;
        EXPECT_FALSE(show.lengthTimer().isActive()) << c.name;
    }
}

} // namespace
