/*
 * Drives the ticker window and its two companions, the icon and the clock, through layout, border
 * changes, stopping, closing and painting. A test sets fields, then calls PlaceTicker,
 * applySettings or the engine's start, stop and continue, and reads back geometry, visibility,
 * recorded hooks or grabbed pixels. The companions' left fields are offsets from the ticker, so
 * moving the ticker changes where they are expected. Time is stepped in milliseconds through
 * clock.advance, and the engine must be started before a line can be painted or a period acted on.
 */
#include "ticker_windows_fixture.h"

#include "common/colour.h"
#include "common/error.h"
#include "ticker/line_renderer.h"
#include "ticker/ticker_font.h"
#include "ticker/ticker_texts.h"

#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Protected inheritance keeps the fixture's windows, fields and clock reachable from the test
// bodies, which gtest compiles as subclasses of this class.
class TickerWindowTest : public testing::Test, protected test::TickerWindows {
protected:
    // Converting to ARGB32 gives every grab an alpha channel, so keyed-out pixels can be told from
    // opaque ones by alpha alone.
    QImage shown() { return ticker.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    QColor backgroundColour() const { return fields.colour(key::BackgroundColour); }
};

} // namespace

TEST_F(TickerWindowTest, PlaceTickerLaysOutTheThreeWindowsFromTheFields)
{
    ticker.PlaceTicker();
    // The whole list is compared, so an extra, missing or reordered hook fails here.
    EXPECT_EQ(hooks, (QStringList{"hideMainWindow", "showPanel", "focusPanel"}));
    // The ticker's height comes from the font's line height; left, top and width come from fields.
    const int baseHeight = LineRenderer::lineHeight(tickerfont::baseFont(fields));
    EXPECT_EQ(ticker.geometry(), QRect(600, 400, 400, baseHeight));
    EXPECT_EQ(ticker.background(), backgroundColour());
    EXPECT_EQ(ticker.windowTitle(), QStringLiteral("Tiv string"));
    EXPECT_TRUE(ticker.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(ticker.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(ticker.testAttribute(Qt::WA_ShowWithoutActivating));

    EXPECT_EQ(icon.geometry(), QRect(620, 2000, 64, 64)); // SCEdit28 + ticker left; SCEdit27; SCEdit30 x SCEdit29
    EXPECT_EQ(clockWindow.geometry().topLeft(), QPoint(610, 20));
    // The clock window takes its height from the label, so the expected value is asked of the
    // clock routine and not written as a number.
    const QSize label = clockRoutine.labelSize();
    EXPECT_EQ(clockWindow.height(), label.height());
    EXPECT_EQ(clockWindow.background(), backgroundColour());
    for (KeyedOutputWindow *window : std::initializer_list<KeyedOutputWindow *>{&ticker, &icon, &clockWindow}) {
        EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        // Must be an ASSERT: the next line dereferences the key, which is empty when transparency
        // is off.
        ASSERT_TRUE(window->colourKey()) << window->objectName().toStdString();
        EXPECT_EQ(*window->colourKey(), backgroundColour());
    }

    // Transparency off, clock box unticked: no keys, no clock window.
    fields.setOn(key::TickerTransparent, false);
    fields.setOn(key::ClockVisible, false);
    // Hidden beforehand because the point is that the layout does not show the clock again while
    // its box is unticked.
    clockWindow.hide();
    ticker.PlaceTicker();
    EXPECT_FALSE(clockWindow.isVisible());
    EXPECT_FALSE(ticker.colourKey());
    EXPECT_FALSE(icon.colourKey());
}

TEST_F(TickerWindowTest, ABadIconFieldIsReportedAndTheLayoutGoesOn)
{
    // The space inside makes the height unreadable as an integer. Left, top and width still reach
    // the window, and the layout runs on to its last hook after a single message.
    fields.setText(key::IconHeightPx, QStringLiteral("6 4"));
    ticker.PlaceTicker();
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0], QString::fromUtf8(text::IconGeometryBad));
    EXPECT_EQ(icon.geometry().topLeft(), QPoint(620, 2000));
    EXPECT_EQ(icon.width(), 64);
    EXPECT_EQ(hooks.last(), QStringLiteral("focusPanel"));
}

TEST_F(TickerWindowTest, ABadTickerFieldFailsTheLayoutAtThatPoint)
{
    fields.setText(key::TickerLeftPx, QStringLiteral("x"));
    // A try block rather than EXPECT_THROW, because the message text is checked as well as the
    // type.
    try {
        ticker.PlaceTicker();
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.text(), QStringLiteral("'x' is not a valid integer value"));
    }
    // The top was already applied when reading the left failed, so the window stands at y 400 but
    // is not shown, and the closing focusPanel hook is not reached.
    EXPECT_EQ(ticker.geometry().y(), 400);
    EXPECT_FALSE(ticker.isVisible());
    EXPECT_FALSE(hooks.contains(QStringLiteral("focusPanel")));
}

TEST_F(TickerWindowTest, BorderOffStoresEachWindowsRectangleForTheNextLayout)
{
    ticker.PlaceTicker();
    struct Case {
        // A reference, so the loop acts on the fixture's own windows.
        KeyedOutputWindow &window;
        QRect dragged;            // where the operator drags and resizes it with the border on
        std::vector<IntKey> keys; // top, left, then the size keys it stores
        bool leftFromTicker;
    };
    // The ticker comes first on purpose: the companions' offsets are then measured from its
    // dragged place. With the ticker at x 50 and the icon at x 300, the stored icon offset is 250.
    const Case cases[] = {
        {ticker, {50, 700, 1200, ticker.height()}, {key::TickerTopPx, key::TickerLeftPx, key::TickerWidthPx}, false},
        {icon,
         {300, 250, 80, 70},
         {key::IconTopPx, key::IconLeftFromTickerPx, key::IconWidthPx, key::IconHeightPx},
         true},
        {clockWindow,
         {700, 35, clockWindow.width(), clockWindow.height()},
         {key::ClockTopPx, key::ClockLeftFromTickerPx},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.objectName().toStdString());
        c.window.show();
        // Guards the indexing below, where action 0 turns the border on and action 1 turns it off.
        ASSERT_EQ(c.window.popupMenu()->actions().size(), 2);
        EXPECT_EQ(c.window.popupMenu()->actions()[0]->text(), QStringLiteral("Включить бордер"));
        EXPECT_EQ(c.window.popupMenu()->actions()[1]->text(), QStringLiteral("Отключить бордер"));
        c.window.popupMenu()->actions()[0]->trigger();
        EXPECT_EQ(c.window.border(), Border::On);
        c.window.setGeometry(c.dragged);
        c.window.popupMenu()->actions()[1]->trigger();
        EXPECT_EQ(c.window.border(), Border::Off);
        EXPECT_TRUE(c.window.windowFlags() & Qt::FramelessWindowHint);
        // The window keeps its outer place when the frame goes (it may shift by the frame's width);
        // the place stored is where the borderless window now stands.
        const QRect stored = c.window.geometry();
        EXPECT_LE((stored.topLeft() - c.dragged.topLeft()).manhattanLength(), 20);
        const int origin = c.leftFromTicker ? ticker.geometry().x() : 0;
        // Same order as the keys of a case: top, left, width, height. A case with fewer keys
        // leaves the tail unchecked, as with the ticker's height and the clock's size.
        const int values[] = {stored.y(), stored.x() - origin, c.dragged.width(), c.dragged.height()};
        for (size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(fields.text(c.keys[i]), QString::number(values[i])) << c.keys[i];
    }

    // Spoils the ticker's geometry so that the values below can only come from the stored fields.
    ticker.setGeometry(0, 0, 10, 10);
    ticker.PlaceTicker();
    EXPECT_EQ(ticker.width(), 1200);
    EXPECT_EQ(ticker.geometry().x(), fields.integer(key::TickerLeftPx));
    EXPECT_EQ(icon.geometry().x(), fields.integer(key::TickerLeftPx) + fields.integer(key::IconLeftFromTickerPx));
}

TEST_F(TickerWindowTest, TimerStrOverFollowsItsFieldsAndActsOnlyWhileTheStringRuns)
{
    fields.setOn(key::OnTopControl, true);
    fields.setNumber(key::OnTopPeriodSec, 20);

    // Stopped: the ticks leave every window alone.
    clock.advance(40 * 1000);
    EXPECT_FALSE(ticker.isVisible());
    EXPECT_FALSE(clockWindow.isVisible());

    engine.StartTicker();
    // Starting shows the windows, so they are hidden afterwards; only a tick can then bring them
    // back. Nothing happens at 19 s, and the 20th second shows both.
    clockWindow.hide();
    ticker.hide();
    clock.advance(19 * 1000);
    EXPECT_FALSE(ticker.isVisible());
    clock.advance(1000);
    EXPECT_TRUE(ticker.isVisible());
    EXPECT_TRUE(clockWindow.isVisible());

    // Switched off at once.
    fields.setOn(key::OnTopControl, false);
    ticker.hide();
    clock.advance(60 * 1000);
    EXPECT_FALSE(ticker.isVisible());
}

TEST_F(TickerWindowTest, StopMovesTheThreeWindowsAboveTheScreenAndContinueBringsThemBack)
{
    engine.StartTicker();
    clock.advance(100);
    engine.StopTicker();
    // The offset includes the window's own height, so the bottom edge ends 200 px above the top of
    // the screen whatever the height. Only y changes; x stays at 600.
    EXPECT_EQ(ticker.geometry().y(), -ticker.height() - 200);
    EXPECT_EQ(icon.geometry().y(), -icon.height() - 200);
    EXPECT_EQ(clockWindow.geometry().y(), -clockWindow.height() - 200);
    EXPECT_EQ(ticker.geometry().x(), 600);
    // Out of sight under any window manager: unmapped, though shown as far as the string goes.
    EXPECT_TRUE(ticker.isShown() && clockWindow.isShown());
    EXPECT_FALSE(ticker.isVisible() || clockWindow.isVisible() || icon.isVisible());
    ticker.showAndRaise(); // a show while above the screen maps nothing
    EXPECT_FALSE(ticker.isVisible());

    engine.ContinueTicker();
    EXPECT_EQ(ticker.geometry().y(), 400);
    EXPECT_EQ(icon.geometry().y(), 2000);
    EXPECT_EQ(clockWindow.geometry().y(), 20);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_TRUE(ticker.isVisible() && clockWindow.isVisible());
}

TEST_F(TickerWindowTest, ClosingStopsTheStringMovesTheMainWindowAndHidesTheCompanions)
{
    engine.StartTicker();
    clock.advance(100);
    // Without a companion on screen first, the hidden checks after closing would prove nothing.
    ASSERT_TRUE(icon.isVisible() || clockWindow.isVisible());
    // Drops the hooks recorded so far, so the exact comparison below sees only what closing calls.
    hooks.clear();
    ticker.close();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(hooks, QStringList{"moveMainWindowToCorner"});
    EXPECT_FALSE(icon.isVisible());
    EXPECT_FALSE(clockWindow.isVisible());
    // The loop is checked only after some time has passed, while isRunning is already false
    // straight after closing.
    clock.advance(100);
    EXPECT_FALSE(engine.isLoopActive());

    // Starting again restores the window at its place.
    engine.StartTicker();
    EXPECT_TRUE(ticker.isVisible());
    EXPECT_EQ(ticker.geometry().topLeft(), QPoint(600, 400));
}

TEST_F(TickerWindowTest, PaintsTheLineAtTheEnginesPositionWithTheBackgroundKeyedOut)
{
    engine.StartTicker();
    clock.advance(301); // 150 px of travel from the right edge
    // Paints at the clock's present time, so the painted position can be compared with the
    // motion's position for the same instant.
    ticker.frame();
    const QImage strip = engine.stripImage();
    ASSERT_FALSE(strip.isNull());
    const QImage picture = shown();
    const int left = ticker.paintedLeftPx();
    EXPECT_NEAR(left, 400 - 150, 1);
    // The painted left is the motion's fractional position rounded to the nearest pixel: 301 ms at
    // 0.5 px/ms is 150.5 px of travel, hence the tolerance of 1 above.
    EXPECT_EQ(left, int(std::lround(engine.motion()->leftAt(clock.monotonicUs()))));

    const QColor font = fields.colour(key::FontColour);
    int letterPixels = 0, keyedPixels = 0;
    for (int y = 0; y + TickerView::stripTopPx < picture.height(); ++y) {
        // The strip may run past the window's right edge, so columns are cut at the picture's
        // width. With left near 250 in a 400 px window, about 150 columns are compared.
        for (int x = 0; x < strip.width() && left + x < picture.width(); ++x) {
            const QColor source = strip.pixelColor(x, y);
            const QColor painted = picture.pixelColor(left + x, y + TickerView::stripTopPx);
            // Only pure font and pure background pixels are compared; blended edge pixels match
            // neither colour and are skipped.
            if (source == font) {
                ++letterPixels;
                ASSERT_EQ(painted, font) << x << "," << y;
            } else if (source == backgroundColour()) {
                ++keyedPixels;
                ASSERT_EQ(painted.alpha(), 0) << x << "," << y;
            }
        }
    }
    // The two counts keep the loop from passing on a strip with no letters or no background.
    EXPECT_GT(letterPixels, 50);
    EXPECT_GT(keyedPixels, 50);
    EXPECT_EQ(picture.pixelColor(left - 5, 10).alpha(), 0); // the window left of the line
    EXPECT_EQ(picture.pixelColor(left + 5, 0).alpha(), 0);  // the 2 px above the strip
}

// A display shows frames a whole refresh apart: each frame is placed for the refresh it was timed
// for, not for the moment its timer happened to fire (here rounded up to whole milliseconds), so
// every step is the speed times the period.
TEST_F(TickerWindowTest, TimedFramesArePlacedForTheirRefreshesAWholePeriodApart)
{
    fields.setOn(key::FineTiming, true); // 1 px every 2 ms: 500 px/s
    ticker.PlaceTicker();
    // Real waiting, unlike clock.advance: the window must be exposed by the platform before the
    // timed frames are collected.
    ASSERT_TRUE(test::waitFor([&] { return ticker.windowHandle() && ticker.windowHandle()->isExposed(); }));
    engine.StartTicker();
    clock.advance(100);
    ASSERT_FALSE(ticker.hasFrameThread()) << "no X11 here: the frames go through Qt";
    std::vector<std::pair<qint64, int>> frames;
    QObject::connect(&ticker, &TickerWindow::stripPainted,
                     [&](qint64 frameUs, int leftPx) { frames.emplace_back(frameUs, leftPx); });
    clock.advance(500);
    ASSERT_GE(frames.size(), 25u);
    const double hz = ticker.screen()->refreshRate();
    // A reported rate outside 20 to 500 Hz is replaced by 60. At 60 Hz the period is 16667 us and
    // the step 8.33 px.
    const qint64 periodUs = std::lround(1e6 / (hz >= 20 && hz <= 500 ? hz : 60.0));
    const double stepPx = 0.5 * double(periodUs) / 1000;
    for (size_t k = 1; k < frames.size(); ++k) {
        EXPECT_EQ(frames[k].first - frames[k - 1].first, periodUs) << k;
        // The line travels left, so the earlier position minus the later one is positive.
        // Positions are whole pixels, so a step of 8.33 px shows up as 8 or 9.
        const int moved = frames[k - 1].second - frames[k].second;
        EXPECT_TRUE(moved == int(std::floor(stepPx)) || moved == int(std::ceil(stepPx))) << k << ": " << moved;
    }
}

TEST_F(TickerWindowTest, WithoutTransparencyTheBackgroundIsPaintedOpaque)
{
    fields.setOn(key::TickerTransparent, false);
    engine.StartTicker();
    clock.advance(301);
    ticker.frame();
    const QImage picture = shown();
    const int left = ticker.paintedLeftPx();
    EXPECT_EQ(picture.pixelColor(left - 5, 10), backgroundColour());
    EXPECT_EQ(picture.pixelColor(left + 5, 0), backgroundColour());
    // Halfway down the strip, below the 2 px gap, the line itself must be opaque too.
    EXPECT_EQ(picture.pixelColor(left, 2 + engine.stripHeightPx() / 2).alpha(), 255);
}

TEST_F(TickerWindowTest, ApplyingTheSettingsSetsTheWidthAndTheCompanionsPlaces)
{
    ticker.setGeometry(300, 100, 10, 40);
    fields.setText(key::TickerWidthPx, QStringLiteral("1000"));
    ticker.applySettings();
    // Only the width follows its field here: the ticker keeps x 300, and the companions are placed
    // from that, at 300 + 20 and 300 + 10.
    EXPECT_EQ(ticker.geometry(), QRect(300, 100, 1000, 40)); // top and left wait for the layout
    EXPECT_EQ(icon.geometry().topLeft(), QPoint(320, 2000));
    EXPECT_EQ(clockWindow.geometry().topLeft(), QPoint(310, 20));

    // The second character is the letter O, not a zero, so the clock's top cannot be read as an
    // integer and the error reaches the caller.
    fields.setText(key::ClockTopPx, QStringLiteral("2O"));
    EXPECT_THROW(ticker.applySettings(), Error);
}
