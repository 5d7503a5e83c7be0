// The real kadrel7 on a real X server, as an operator meets it: a clip that
// starts under the running string stays below the string and below the
// settings window the operator brings to the front (with a window manager
// that keeps "above" windows on top), the clip shows between the letters of
// a see-through string where no compositing manager runs, every output
// opens at its rectangle and what a stop moves above the screen leaves it, a
// string whose width went to 0 and came back moves again, and the mouse
// wheel over a settings field without the focus scrolls the page instead of
// changing the value.

#include "main/shell.h"

#include "app/instance_channel.h"
#include "common/simulated_clock.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher.h"
#include "media_fixture.h"
#include "no_power.h"
#include "outputs/web_outputs.h"
#include "page_server.h"
#include "platform/fake_parallel_port.h"
#include "platform/fake_speaker.h"
#include "program_copy.h"
#include "trace_movie.h"
#include "settings/keys.h"
#include "x_windows.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kadrel;
using test::waitUntil;

namespace {

using test::toolOutput;
using test::visibleWindow;
using test::xdotool;
using test::xWindow;

const QString clipTitle = QStringLiteral("FormAVI");
const QString tickerTitle = QStringLiteral("Tiv string");
const QString mainTitle = QStringLiteral("Kadrel  v. 7.9.10");

// The window manager's stacking of the windows it manages, bottom first.
QList<qulonglong> stacking()
{
    const QString out = toolOutput(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<qulonglong> windows;
    const qsizetype hash = out.indexOf(u'#');
    if (hash < 0)
        return windows;
    for (const QString &id : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        windows.append(id.trimmed().toULongLong(nullptr, 16));
    return windows;
}

qulonglong windowId(const QString &title)
{
    return visibleWindow(title).toULongLong();
}

std::string described(const QList<qulonglong> &windows)
{
    QStringList ids;
    for (qulonglong id : windows)
        ids.append(QString::number(id, 16));
    return ids.join(u' ').toStdString();
}

// Whether a sits above b in the stacking.
bool above(qulonglong a, qulonglong b)
{
    const QList<qulonglong> order = stacking();
    return order.contains(a) && order.contains(b) && order.indexOf(a) > order.indexOf(b);
}

QString netWmState(qulonglong window)
{
    return toolOutput(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_STATE"});
}

using WindowManager = test::WindowManager;

TEST(OperatorScreen, AClipStaysUnderTheStringAndUnderTheSettingsWindowTheOperatorBringsToTheFront)
{
    WindowManager manager;
    QTemporaryDir media;
    test::ProgramCopy copy;
    const QString clip = test::makeColourClip(media, QStringLiteral("клип.mp4"), QStringLiteral("red"), 60);
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    copy.setSetting(key::MediaFileSlots[0], clip);
    copy.setSetting(key::ClipLeftPx, QStringLiteral("300"));
    copy.setSetting(key::ClipTopPx, QStringLiteral("300"));
    copy.setSetting(key::ClipWidthPx, QStringLiteral("640"));
    copy.setSetting(key::ClipHeightPx, QStringLiteral("480"));
    copy.setSetting(key::LoadPlanFile, QStringLiteral("True"));
    copy.setSetting(key::PlanFilePath, copy.folder().file(QStringLiteral("plan.pln")));
    QProcess *program = copy.start({QStringLiteral("r")});
    ASSERT_TRUE(copy.answers(30000));
    const qulonglong ticker = windowId(tickerTitle);
    ASSERT_NE(ticker, 0u) << "the string is not shown";

    const QDateTime start = QDateTime::currentDateTime().addSecs(3);
    copy.folder().write(QStringLiteral("plan.pln"),
                        (test::ProgramCopy::planMoment(start, 0) + QStringLiteral("|k1|00|")
                         + test::ProgramCopy::planMoment(start, 60) + QStringLiteral("\r\n"))
                            .toLatin1());
    const test::ToolRun dispatcher =
        test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("dispatcher"), QStringLiteral("start")},
                      copy.instanceEnvironment());
    ASSERT_EQ(dispatcher.code, 0) << dispatcher.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return xWindow(clipTitle).mapped; }, 15000)) << "the clip did not start";
    const qulonglong clipWindow = windowId(clipTitle);

    // The front step: the string over the clip that has just started.
    EXPECT_TRUE(waitUntil([&] { return above(ticker, clipWindow); }, 5000))
        << described(stacking()) << " string " << described({ticker}) << " clip " << described({clipWindow});
    EXPECT_FALSE(netWmState(clipWindow).contains("_NET_WM_STATE_ABOVE")) << netWmState(clipWindow).toStdString();
    EXPECT_TRUE(netWmState(ticker).contains("_NET_WM_STATE_ABOVE")) << netWmState(ticker).toStdString();

    // The operator brings the settings window to the front: it covers the clip, not the string.
    copy.start(); // a second start shows the running copy's main window
    const qulonglong settings = windowId(mainTitle);
    ASSERT_NE(settings, 0u) << "the main window is not shown";
    xdotool({"windowactivate", "--sync", QString::number(settings)});
    EXPECT_TRUE(waitUntil([&] { return above(settings, clipWindow); }, 5000))
        << "the clip stays over the settings window";
    EXPECT_TRUE(above(ticker, settings));

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

// The string's colours as the settings have them by default: yellow letters on an orange-red key.
const QColor letterColour(255, 255, 0);
const QColor keyColour(246, 72, 1);
const QColor clipColour(0, 0, 255);

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}

// With the colour key on and openbox (which composites nothing) as the window manager, the string's
// window is cut to its letters: over a clip of one known colour, the string's rectangle read back from
// the screen holds the clip's colour between the letters, the letters themselves, and no key colour.
// The program then ends with the clip playing under the moving string without an X error.
TEST(OperatorScreen, ASeeThroughStringShowsTheClipBetweenItsLettersWithoutACompositor)
{
    WindowManager manager;
    QTemporaryDir media;
    test::ProgramCopy copy;
    const QString clip = test::makeColourClip(media, QStringLiteral("clip.mp4"), clipColour.name(), 60);
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    copy.folder().write(QStringLiteral("block.str"),
                        textfile::joinCrLf(test::lines({"^1", "~0", "1HHHH MMMM WWWW HHHH MMMM WWWW HHHH MMMM WWWW"})));
    for (const auto &[setting, value] : std::initializer_list<std::pair<const char *, QString>>{
             {"SCEdit49", clip},
             {"SpinEdit19", QStringLiteral("300")}, // the clip's rectangle
             {"SpinEdit21", QStringLiteral("300")},
             {"SpinEdit20", QStringLiteral("640")},
             {"SpinEdit22", QStringLiteral("480")},
             {"SCCheckbox19", QStringLiteral("True")},
             {key::TickerLeftPx, QStringLiteral("340")}, // the string's, inside the clip's
             {key::TickerTopPx, QStringLiteral("450")},
             {key::TickerWidthPx, QStringLiteral("560")},
             {key::FontSizePt, QStringLiteral("40")},
             {key::TickerTransparent, QStringLiteral("True")},
             {key::StartStringFile, copy.folder().file(QStringLiteral("block.str"))},
             {"SCEditn10", copy.folder().file(QStringLiteral("plan.pln"))}})
        copy.setSetting(QString::fromLatin1(setting), value);
    QProcess *program = copy.start({QStringLiteral("r")}, test::ProgramCopy::Log::Captured);
    ASSERT_TRUE(copy.answers(30000));
    ASSERT_NE(windowId(tickerTitle), 0u) << "the string is not shown";
    EXPECT_FALSE(toolOutput(QStringLiteral("xprop"), {"-root", "_NET_WM_CM_S0"}).contains("window id"));

    const QDateTime start = QDateTime::currentDateTime().addSecs(3);
    copy.folder().write(QStringLiteral("plan.pln"),
                        (test::ProgramCopy::planMoment(start, 0) + QStringLiteral("|k1|00|")
                         + test::ProgramCopy::planMoment(start, 60) + QStringLiteral("\r\n"))
                            .toLatin1());
    ASSERT_EQ(test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("dispatcher"), QStringLiteral("start")},
                            copy.instanceEnvironment())
                  .code,
              0);
    ASSERT_TRUE(waitUntil([] { return xWindow(clipTitle).mapped; }, 15000)) << "the clip did not start";

    // The string's rectangle as the screen shows it, counted by colour.
    struct Count {
        int clip = 0, letters = 0, key = 0, other = 0;
    } count;
    const auto seen = [&] {
        const QRect string = xWindow(tickerTitle).geometry;
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, string.x(), string.y(), string.width(), string.height())
                                .toImage();
        count = {};
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                int &bucket = near(c, clipColour)     ? count.clip
                              : near(c, letterColour) ? count.letters
                              : near(c, keyColour)    ? count.key
                                                      : count.other;
                ++bucket;
            }
        return count.clip > 1000 && count.letters > 1000 && count.key == 0;
    };
    EXPECT_TRUE(waitUntil(seen, 15000)) << "clip " << count.clip << ", letters " << count.letters << ", key "
                                        << count.key << ", other " << count.other;

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
    const QString log = QString::fromUtf8(program->readAllStandardError());
    EXPECT_FALSE(log.contains(QStringLiteral("BadDrawable")) || log.contains(QStringLiteral("X Error")))
        << log.toStdString();
}

int pixelsNear(const QImage &shot, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += near(shot.pixelColor(x, y), colour);
    return n;
}

// The top rows of the whole screen, as a viewer sees them.
QImage topBand(int rows)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, 0, 0, screen->geometry().width(), rows).toImage();
}

int runCtl(const test::ProgramCopy &copy, const QStringList &args)
{
    const test::ToolRun run = test::runTool(QStringLiteral("kadrelctl"), args, copy.instanceEnvironment());
    EXPECT_EQ(run.code, 0) << args.join(u' ').toStdString() << ": " << run.err.toStdString();
    return run.code;
}

const QColor pageColour(0x20, 0x60, 0xc0); // the page server's background

// Under openbox, which places a window that names no position of its own where it finds room: every
// output of a plan opens at its rectangle from its first map on, the first one of the run included
// (here where the string stands, so the manager would put it below), and what a stop moves above the
// screen (the web window, the string's windows) leaves nothing of itself on the screen's top rows.
TEST(OperatorScreen, EveryOutputOpensAtItsRectangleAndWhatAStopMovesAboveLeavesNoBand)
{
    WindowManager manager;
    QTemporaryDir media;
    test::PageServer server;
    test::ProgramCopy copy;
    const QString clip = test::makeColourClip(media, QStringLiteral("clip.mp4"), QStringLiteral("red"), 60);
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/ruffle"),
                            copy.folder().file(QStringLiteral("ruffle"))));
    copy.folder().write(QStringLiteral("trace.swf"), test::traceMovie("placed"));
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    const QRect rectangle(0, 0, 640, 480);
    const QString top = QString::number(rectangle.top()), left = QString::number(rectangle.left()),
                  width = QString::number(rectangle.width()), height = QString::number(rectangle.height());
    for (const auto &[setting, value] : std::initializer_list<std::pair<QString, QString>>{
             {key::MediaFileSlots[0], clip},
             {key::MediaFileSlots[1], copy.folder().file(QStringLiteral("trace.swf"))},
             {key::ClipLeftPx, left},
             {key::ClipTopPx, top},
             {key::ClipWidthPx, width},
             {key::ClipHeightPx, height},
             {key::CaptureDeviceName, QStringLiteral("av://lavfi:testsrc")},
             {key::BroadcastLeftPx, left},
             {key::BroadcastTopPx, top},
             {key::BroadcastWidthPx, width},
             {key::BroadcastHeightPx, height},
             {key::FlashLeftPx, left},
             {key::FlashTopPx, top},
             {key::FlashWidthPx, width},
             {key::FlashHeightPx, height},
             {key::WebTodayAddresses[0], server.address(QStringLiteral("/page"))},
             {key::WebLeftPx, left},
             {key::WebTopPx, top},
             {key::WebWidthPx, width},
             {key::WebHeightPx, height},
             {key::TickerLeftPx, QStringLiteral("0")},
             {key::TickerTopPx, QStringLiteral("0")},
             {key::TickerWidthPx, QStringLiteral("1280")},
             {key::LoadPlanFile, QStringLiteral("True")},
             {key::PlanFilePath, copy.folder().file(QStringLiteral("plan.pln"))}})
        copy.setSetting(setting, value);
    QProcess *program = copy.start({QStringLiteral("r")});
    ASSERT_TRUE(copy.answers(30000));
    ASSERT_TRUE(waitUntil([] { return xWindow(tickerTitle).mapped; }, 15000)) << "the string is not shown";
    // Its letters come in from the right edge: wait until they fill part of the row.
    EXPECT_TRUE(waitUntil([] { return pixelsNear(topBand(40), keyColour) > 1000; }, 15000))
        << "the string is not on the top rows";

    const QDateTime start = QDateTime::currentDateTime().addSecs(4);
    const auto line = [&start](int from, const char *output, int to) {
        return test::ProgramCopy::planMoment(start, from) + u'|' + QLatin1String(output) + QStringLiteral("|00|")
               + test::ProgramCopy::planMoment(start, to) + QStringLiteral("\r\n");
    };
    copy.folder().write(QStringLiteral("plan.pln"),
                        (line(0, "k1", 5) + line(7, "t1", 11) + line(13, "f2", 23) + line(25, "w1", 35)).toLatin1());
    ASSERT_EQ(runCtl(copy, {QStringLiteral("dispatcher"), QStringLiteral("start")}), 0);

    for (const QString &title : {clipTitle, QStringLiteral("Video Capture Devices"), QStringLiteral("FormFlash"),
                                 QStringLiteral("FormSite")}) {
        EXPECT_TRUE(waitUntil([&] { return xWindow(title).mapped; }, 30000)) << title.toStdString() << " is not shown";
        // Where it stands from the first map; its size may still be on its way from the manager a moment.
        EXPECT_EQ(xWindow(title).geometry.topLeft(), rectangle.topLeft()) << title.toStdString();
        EXPECT_TRUE(waitUntil([&] { return xWindow(title).geometry == rectangle; }, 3000))
            << title.toStdString() << ": " << xWindow(title).geometry.height() << " px high";
    }
    EXPECT_TRUE(waitUntil([] { return pixelsNear(topBand(480), pageColour) > 10000; }, 30000)) << "no page on screen";

    // The web stop: the window above the desktop, no band of the page on the screen (a few pixels of
    // that blue are the control panel's icons; a band is tens of thousands).
    EXPECT_TRUE(waitUntil([] { return !xWindow(QStringLiteral("FormSite")).mapped; }, 20000));
    EXPECT_TRUE(waitUntil([] { return pixelsNear(topBand(480), pageColour) < 1000; }, 5000))
        << pixelsNear(topBand(480), pageColour) << " pixels of the page stay on the screen";

    // The string's stop: its windows above the screen, none of them on the screen.
    ASSERT_EQ(runCtl(copy, {QStringLiteral("string"), QStringLiteral("stop")}), 0);
    EXPECT_TRUE(waitUntil([] { return !xWindow(tickerTitle).mapped; }, 10000));
    EXPECT_TRUE(waitUntil([] { return pixelsNear(topBand(200), keyColour) == 0; }, 5000))
        << pixelsNear(topBand(200), keyColour) << " pixels of the string's colour stay on the screen";
    EXPECT_FALSE(xWindow(QStringLiteral("Tiv clock")).mapped);

    // Continued, the string is back at its row.
    ASSERT_EQ(runCtl(copy, {QStringLiteral("string"), QStringLiteral("continue")}), 0);
    EXPECT_TRUE(waitUntil([] { return xWindow(tickerTitle).mapped; }, 10000));
    EXPECT_EQ(xWindow(tickerTitle).geometry.topLeft(), QPoint(0, 0));
    EXPECT_TRUE(waitUntil([] { return pixelsNear(topBand(40), keyColour) > 1000; }, 10000));

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

QJsonObject tickerStatus(const test::ProgramCopy &copy)
{
    const test::ToolRun run =
        test::runTool(QStringLiteral("kadrelctl"), {QStringLiteral("status")}, copy.instanceEnvironment());
    return QJsonDocument::fromJson(run.out.toUtf8()).object().value(QLatin1String("ticker")).toObject();
}

// The string's window as the screen shows it.
QImage stringOnScreen()
{
    const QRect string = xWindow(tickerTitle).geometry;
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, string.x(), string.y(), string.width(), string.height())
        .toImage();
}

// An operator trying widths through kadrelctl: the string's width 0 and a restart, then its width back
// and a restart again. The string moves again and a pushed phrase comes on.
TEST(OperatorScreen, AStringBackFromWidthZeroMovesAgainAndShowsAPushedPhrase)
{
    WindowManager manager;
    test::ProgramCopy copy;
    QProcess *first = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(first->waitForFinished(30000));
    copy.setSetting(key::TickerTransparent, QStringLiteral("False"));
    QProcess *program = copy.start({QStringLiteral("r")});
    ASSERT_TRUE(copy.answers(30000));
    ASSERT_TRUE(waitUntil([] { return xWindow(tickerTitle).mapped; }, 15000)) << "the string is not shown";

    const QString width = QString(key::TickerWidthPx);
    const auto setWidth = [&](const char *px) {
        return runCtl(copy, {QStringLiteral("settings"), QStringLiteral("set"), width, QString::fromLatin1(px)}) == 0
               && runCtl(copy, {QStringLiteral("string"), QStringLiteral("restart")}) == 0;
    };
    ASSERT_TRUE(setWidth("1280"));
    ASSERT_TRUE(setWidth("0"));
    ASSERT_TRUE(setWidth("1280"));

    ASSERT_EQ(runCtl(copy, {QStringLiteral("phrase"), QStringLiteral("Фраза после нулевой ширины")}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            const QJsonObject ticker = tickerStatus(copy);
            return ticker.contains(QLatin1String("phrasePending"))
                   && !ticker.value(QLatin1String("phrasePending")).toBool();
        },
        30000))
        << "the pushed phrase does not come on";
    // The letters on the screen, and moving.
    QImage before = stringOnScreen();
    int letters = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage now = stringOnScreen();
            letters = pixelsNear(now, letterColour);
            const bool moved = now != before;
            before = now;
            return letters > 300 && moved;
        },
        20000))
        << "the string stands still or shows no letters (" << letters << " letter pixels)";

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

// Where on the main window, from its top-left corner, the tabs of a page and
// a field lie, measured on a shell of the same build with the same windows,
// the main window at this size.
const QSize mainSize(1000, 1000);

struct PagePoints {
    QList<QPoint> tabs; // from the outer page set inwards
    QPoint field;
};

PagePoints measurePage(const test::ProgramCopy &copy, const QString &page, const QString &field)
{
    SimulatedClock clock{QDateTime::currentDateTime()};
    RecordingNotifier notifier;
    test::NoPower power;
    FakeParallelPort port;
    FakeSpeaker speaker;
    SecretBox box{copy.folder().file(QStringLiteral("config/kadrel/secret.key"))};
    Shell shell(copy.folder().path(), clock, notifier, Devices{power, port, speaker}, box,
                [](Context &context, MainWindow &mainWindow, OutputTable &outputs) {
                    return std::make_unique<WebOutputs>(context, mainWindow, outputs,
                                                        WebOutputs::shippedPlayerFolder());
                });
    shell.saveSettings();

    MainWindow &main = shell.mainWindow();
    main.resize(mainSize);
    main.show();
    main.showPage(page);
    QApplication::processEvents();
    PagePoints points;
    QList<QPoint> inward;
    for (QWidget *at = main.component(page); at; at = at->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(at);
        if (!tabs)
            continue;
        const QRect tab = tabs->tabBar()->tabRect(tabs->currentIndex());
        inward.prepend(tabs->tabBar()->mapTo(&main, tab.center()));
    }
    points.tabs = inward;
    const QWidget *widget = main.component(field);
    EXPECT_TRUE(widget && !widget->visibleRegion().isEmpty()) << field.toStdString() << " is out of sight";
    // The left of the text, away from the arrows.
    if (widget)
        points.field = widget->mapTo(&main, QPoint(widget->width() / 4, widget->height() / 2));
    main.hide();
    return points;
}

int runningNumber(const test::ProgramCopy &copy, const char *key)
{
    const std::optional<QString> answer =
        InstanceChannel::request(QStringLiteral("settings values"), 3000, copy.instance());
    if (!answer)
        return -1;
    return QJsonDocument::fromJson(answer->toUtf8()).object().value(QLatin1String(key)).toString().toInt();
}

// Moves the pointer to a point of the window (from its top-left corner) and clicks button there.
void clickAt(const QString &window, QPoint point, const char *button, int clicks = 1)
{
    const QPoint corner = test::windowCorner(window);
    xdotool({"mousemove", QString::number(corner.x() + point.x()), QString::number(corner.y() + point.y())});
    QThread::msleep(200);
    xdotool({"click", "--repeat", QString::number(clicks), "--delay", "50", button});
}

TEST(OperatorScreen, TheWheelOverASpinBoxWithoutFocusLeavesItsValueAndOnceClickedChangesIt)
{
    test::ProgramCopy copy;
    const PagePoints points = measurePage(copy, QStringLiteral("TabSheet20"), QString(key::WebTestNumber));
    ASSERT_EQ(points.tabs.size(), 2);
    QProcess *program = copy.start();
    ASSERT_TRUE(copy.answers(30000));
    const QString main = visibleWindow(mainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window is not shown";
    xdotool({"windowsize", "--sync", main, QString::number(mainSize.width()), QString::number(mainSize.height())});
    for (const QPoint &tab : points.tabs)
        clickAt(main, tab, "1");
    QThread::msleep(300);
    ASSERT_EQ(runningNumber(copy, key::WebTestNumber), 1);

    clickAt(main, points.field, "5", 3); // the wheel down
    QThread::msleep(500);
    EXPECT_EQ(runningNumber(copy, key::WebTestNumber), 1) << "the wheel changed \"Номер окна\" without a click";
    clickAt(main, points.field, "4", 3); // the page back up

    // Clicked, the field takes the wheel: the point was over it.
    clickAt(main, points.field, "1");
    clickAt(main, points.field, "4", 2); // the wheel up
    EXPECT_TRUE(waitUntil([&] { return runningNumber(copy, key::WebTestNumber) == 3; }, 5000))
        << runningNumber(copy, key::WebTestNumber);

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(30000));
}

} // namespace
