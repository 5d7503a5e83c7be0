// The ticker window on a real X server (xvfb-run): where it really stands,
// that it leaves the input focus alone, the frame thread's pixels in every
// look it draws (opaque; the colour key over a coloured window below with a
// compositing manager, xcompmgr started here, through a 32-bit window, and
// without one, cut to its letters by an X shape; a scaled screen).

#include "ticker_windows_fixture.h"

#include "common/colour.h"
#include "platform/compositor_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace kadrel;

namespace {

// Lets the event loop run (X events, repaints) until done() or the timeout.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The window's place as the X server has it, in root coordinates.
QRect serverGeometry(const QWidget &window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const auto id = xcb_window_t(window.winId());
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!geometry)
        return {};
    xcb_translate_coordinates_reply_t *root =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr);
    QRect rect;
    if (root)
        rect = QRect(root->dst_x, root->dst_y, geometry->width, geometry->height);
    std::free(root);
    std::free(geometry);
    return rect;
}

// The window that has the X input focus (a round trip: every earlier request has been handled).
xcb_window_t inputFocus()
{
    xcb_connection_t *c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return focus;
}

QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

const QColor desktopColour(0, 0, 255);

// Counts the paint events Qt sends a widget.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget &widget, int &count) : m_count(count) { widget.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == QEvent::Paint;
        return false;
    }

private:
    int &m_count;
};

class TickerOnXServer : public testing::Test, protected test::TickerWindows {
protected:
    TickerOnXServer()
    {
        fields.setText(key::TickerTopPx, QStringLiteral("300"));
        fields.setText(key::TickerLeftPx, QStringLiteral("100"));
        fields.setText(key::TickerWidthPx, QStringLiteral("800"));
        fields.setText(key::FontSizePt, QStringLiteral("40"));
        fields.setText(key::FontStyle, QStringLiteral("1"));
        desktop.setWindowFlags(Qt::FramelessWindowHint);
        desktop.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, desktopColour);
        desktop.setPalette(palette);
        desktop.setGeometry(0, 0, 1920, 1080);
        desktop.show();
        const int scale = int(desktop.devicePixelRatioF()); // 2 where the test runs on a scaled screen
        EXPECT_TRUE(waitFor([&] { return serverGeometry(desktop) == QRect(0, 0, 1920 * scale, 1080 * scale); }));
    }

    // Runs the string until the line stands at about 200 px in the window, then paints it.
    void scrollIntoView()
    {
        engine.StartTicker();
        clock.advance(1201); // 600 px from the right edge of the 800 px window
        bool painted = false;
        const auto connection = QObject::connect(&ticker, &TickerWindow::stripPainted, [&] { painted = true; });
        ticker.update();
        EXPECT_TRUE(waitFor([&] { return painted; }));
        QObject::disconnect(connection);
    }

    // Where the frame thread's frames settle while the clock stands.
    int settledLeft()
    {
        int left = ticker.paintedLeftPx();
        EXPECT_TRUE(waitFor([&] {
            const int before = left;
            QThread::msleep(50);
            QCoreApplication::processEvents();
            left = ticker.paintedLeftPx();
            return left == before;
        }));
        return left;
    }

    // Screen points of the prepared line standing at left in the window: its letters' pixels (the font
    // colour) and the background's between them (the key), every second pixel.
    struct LinePixels {
        std::vector<QPoint> letters, gaps;
    };
    LinePixels linePixels(int left) const
    {
        const QImage strip = engine.stripImage();
        const QColor font = fields.colour(key::FontColour);
        const QColor background = fields.colour(key::BackgroundColour);
        LinePixels pixels;
        for (int y = 0; y + TickerView::stripTopPx < ticker.height(); y += 2)
            for (int x = std::max(0, -left); x < strip.width() && left + x < ticker.width(); x += 2) {
                const QColor c = strip.pixelColor(x, y);
                const QPoint onScreen(100 + left + x, 300 + TickerView::stripTopPx + y);
                if (c == font)
                    pixels.letters.push_back(onScreen);
                else if (c == background)
                    pixels.gaps.push_back(onScreen);
            }
        return pixels;
    }

    QWidget desktop;
};

} // namespace

TEST_F(TickerOnXServer, StandsWhereTheFieldsSayAndLeavesTheFocusAlone)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget operatorWindow;
    operatorWindow.setGeometry(1200, 600, 300, 200);
    operatorWindow.show();
    operatorWindow.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &operatorWindow; }));
    const auto operatorId = xcb_window_t(operatorWindow.winId());
    ASSERT_EQ(inputFocus(), operatorId);

    ticker.PlaceTicker();
    const int heightPx = ticker.height();
    EXPECT_TRUE(waitFor([&] { return serverGeometry(ticker) == QRect(100, 300, 800, heightPx); }))
        << "X server has the ticker at " << serverGeometry(ticker).x() << "," << serverGeometry(ticker).y();
    EXPECT_TRUE(waitFor([&] { return serverGeometry(clockWindow).topLeft() == QPoint(110, 20); }));
    EXPECT_TRUE(waitFor([&] { return serverGeometry(icon) == QRect(120, 2000, 64, 64); }));

    fields.setOn(key::OnTopControl, true);
    fields.setNumber(key::OnTopPeriodSec, 5);
    engine.StartTicker();
    clock.advance(5000); // TimerStrOver brings the windows to the front
    EXPECT_EQ(inputFocus(), operatorId);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &operatorWindow);

    engine.StopTicker();
    EXPECT_TRUE(waitFor([&] { return serverGeometry(ticker).topLeft() == QPoint(100, -heightPx - 200); }));
}

// Without a compositor the window is cut to its letters with an X shape that the frame thread moves
// with each frame: the coloured window below shows between the letters and beside the line, the letters
// stand on it, wherever the line has moved to. With the key off the window is opaque again.
TEST_F(TickerOnXServer, WithoutACompositorTheDesktopShowsBetweenTheLetters)
{
    ASSERT_FALSE(compositingAvailable()) << "a compositing manager already runs on this display";
    scrollIntoView();
    EXPECT_FALSE(ticker.isKeyed());
    ASSERT_TRUE(ticker.hasFrameThread());
    const QColor font = fields.colour(key::FontColour);
    for (const int moveMs : {0, 150}) {
        clock.advance(moveMs);
        const int left = settledLeft();
        const LinePixels line = linePixels(left);
        ASSERT_GT(line.letters.size(), 100u);
        ASSERT_GT(line.gaps.size(), 100u);
        QImage shot;
        const bool shaped = waitFor([&] {
            shot = screenshot();
            return shot.pixelColor(line.letters.front()) == font && shot.pixelColor(line.gaps.back()) == desktopColour;
        });
        EXPECT_TRUE(shaped) << "letter pixel " << qPrintable(shot.pixelColor(line.letters.front()).name())
                            << ", gap pixel " << qPrintable(shot.pixelColor(line.gaps.back()).name());
        int wrongLetters = 0, wrongGaps = 0;
        for (const QPoint &p : line.letters)
            wrongLetters += shot.pixelColor(p) != font;
        for (const QPoint &p : line.gaps)
            wrongGaps += shot.pixelColor(p) != desktopColour;
        EXPECT_EQ(wrongLetters, 0) << "of " << line.letters.size() << " with the line at " << left;
        EXPECT_EQ(wrongGaps, 0) << "of " << line.gaps.size() << " with the line at " << left;
        EXPECT_EQ(shot.pixelColor(100 + 20, 300 + 10), desktopColour) << "beside the line";
    }

    ticker.setColourKey(std::nullopt);
    const QColor background = fields.colour(key::BackgroundColour);
    QColor beside;
    EXPECT_TRUE(waitFor([&] { return (beside = screenshot().pixelColor(100 + 20, 300 + 10)) == background; }))
        << "the key off: the window's own background, not " << qPrintable(beside.name());
}

// Frames of an opaque window come from the frame thread, beside Qt's backing store: what the server
// shows is what the Qt path paints for the same moment, the line's end and the background behind it
// included.
TEST_F(TickerOnXServer, FramesSentByTheFrameThreadShowWhatTheQtPathPaints)
{
    ASSERT_FALSE(compositingAvailable()) << "a compositing manager already runs on this display";
    fields.setOn(key::TickerTransparent, false); // the whole window, not cut to the letters
    scrollIntoView();
    ASSERT_TRUE(ticker.hasFrameThread());
    int qtPaints = 0;
    PaintCounter paints(ticker, qtPaints);
    // Where the engine stands (the clock stands): the thread may not have sent a frame of the line yet.
    const int startLeft = int(engine.stripLeftPx());
    const quint64 startFrames = ticker.threadFrames();
    for (int i = 0; i < 40; ++i) { // the short line's end comes into the window
        clock.advance(17);
        QCoreApplication::processEvents();
        QThread::msleep(5); // the frame thread's refreshes
    }
    EXPECT_GE(ticker.threadFrames() - startFrames, 10u);
    EXPECT_EQ(qtPaints, 0) << "frames painted through Qt";

    // The clock stands: the thread's last frame was placed for a refresh on its grid, at most a period
    // (17 ms, 9 px) from where the engine stands (the grid runs on its own while the clock is stepped).
    int left = ticker.paintedLeftPx();
    ASSERT_TRUE(waitFor([&] {
        const int before = left;
        QThread::msleep(50);
        left = ticker.paintedLeftPx();
        return left == before;
    }));
    EXPECT_LE(std::abs(left - int(std::lround(engine.motion()->leftAt(clock.monotonicUs())))), 9);
    ASSERT_LT(left, startLeft - 300);
    // The Qt path's paint for that moment: the background, the strip at its place.
    QImage expected(ticker.size(), QImage::Format_RGB32);
    expected.fill(fields.colour(key::BackgroundColour));
    {
        QPainter painter(&expected);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(left, TickerView::stripTopPx), engine.stripForPainting());
    }
    const QImage shown = screenshot().copy(QRect(QPoint(100, 300), ticker.size()));
    ASSERT_EQ(shown.size(), expected.size());
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            wrong += shown.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(wrong, 0) << "of " << expected.width() * expected.height() << " pixels";
    // And an expose painted through Qt shows the same.
    EXPECT_EQ(ticker.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(TickerOnXServer, WithACompositorOnlyTheLettersStandOverTheDesktop)
{
    // The window is on screen, opaque, before the compositor comes: the next layout gives it an alpha channel.
    ticker.PlaceTicker();
    ASSERT_TRUE(waitFor([&] { return serverGeometry(ticker).topLeft() == QPoint(100, 300); }));
    ASSERT_FALSE(ticker.isKeyed());
    EXPECT_TRUE(ticker.hasFrameThread());

    QProcess compositor;
    const auto stopCompositor = qScopeGuard([&] {
        compositor.terminate();
        compositor.waitForFinished();
    });
    compositor.start(QStringLiteral("xcompmgr"), QStringList{});
    ASSERT_TRUE(compositor.waitForStarted()) << "xcompmgr is not installed";
    ASSERT_TRUE(waitFor([] { return compositingAvailable(); })) << "xcompmgr did not take the display";

    scrollIntoView();
    ASSERT_TRUE(ticker.isKeyed());
    EXPECT_TRUE(ticker.hasFrameThread()) << "the keyed window's frames come from the frame thread too";
    const int left = settledLeft();
    ASSERT_GT(left, 100);
    ASSERT_LT(left, 300);

    const QColor font = fields.colour(key::FontColour);
    const LinePixels line = linePixels(left);
    const std::vector<QPoint> &letters = line.letters;
    const std::vector<QPoint> &gaps = line.gaps;
    ASSERT_GT(letters.size(), 100u);
    ASSERT_GT(gaps.size(), 100u);

    QImage shot;
    const bool composed = waitFor([&] {
        shot = screenshot();
        return shot.pixelColor(letters.front()) == font && shot.pixelColor(gaps.front()) == desktopColour;
    });
    EXPECT_TRUE(composed) << "letter pixel " << qPrintable(shot.pixelColor(letters.front()).name())
                          << ", background pixel " << qPrintable(shot.pixelColor(gaps.front()).name());
    int wrongLetters = 0, wrongGaps = 0;
    for (const QPoint &p : letters)
        wrongLetters += shot.pixelColor(p) != font;
    for (const QPoint &p : gaps)
        wrongGaps += shot.pixelColor(p) != desktopColour;
    EXPECT_EQ(wrongLetters, 0) << "of " << letters.size();
    EXPECT_EQ(wrongGaps, 0) << "of " << gaps.size();
    // The window's area beside the line shows the desktop too.
    EXPECT_EQ(shot.pixelColor(100 + 20, 300 + 10), desktopColour);
}

// On a scaled screen (here Qt's own scale factor 2, which must be set before the application starts:
// the test runs again in a process of its own) the frame thread draws too, at device pixels: what
// the server shows is the line as Qt draws it on such a screen, each pixel of the line two by two.
TEST_F(TickerOnXServer, OnAScaledScreenTheFrameThreadDrawsAtDevicePixels)
{
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != QLatin1String("2")) {
        QProcess scaled;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        scaled.setProcessEnvironment(environment);
        scaled.setProcessChannelMode(QProcess::MergedChannels);
        scaled.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=TickerOnXServer.OnAScaledScreenTheFrameThreadDrawsAtDevicePixels")});
        ASSERT_TRUE(scaled.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(scaled.readAll());
        EXPECT_EQ(scaled.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    ASSERT_FALSE(compositingAvailable()) << "a compositing manager already runs on this display";
    fields.setOn(key::TickerTransparent, false);
    scrollIntoView();
    ASSERT_EQ(ticker.devicePixelRatioF(), 2.0);
    ASSERT_TRUE(ticker.hasFrameThread()) << "a scaled window paints through Qt";
    const int left = settledLeft();
    ASSERT_GT(left, 0);

    // The window's device pixels on the screen (the screen shot is in device pixels, the window at 2 × its
    // place), against the line scaled two by two at each device position near the one painted.
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, 100, 300, ticker.width(), ticker.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), ticker.size() * 2);
    const QImage strip = engine.stripForPainting();
    const QImage scaledStrip = strip.scaled(strip.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int fewestWrong = shown.width() * shown.height();
    for (int deviceLeft = 2 * left - 2; deviceLeft <= 2 * left + 2; ++deviceLeft) {
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(fields.colour(key::BackgroundColour));
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(deviceLeft, 2 * TickerView::stripTopPx), scaledStrip);
        }
        int wrong = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                wrong += shown.pixel(x, y) != expected.pixel(x, y);
        fewestWrong = std::min(fewestWrong, wrong);
    }
    EXPECT_EQ(fewestWrong, 0) << "of " << shown.width() * shown.height() << " device pixels";
}
