/*
 * Checks how the clock window places itself beside the ticker and paints the face that the clock
 * routine draws. The routine renders an image, the window takes that image's size, and a grab of
 * the window is compared with the image pixel by pixel.
 */
#include "ticker/clock_face_window.h"

#include "settings/keys.h"
#include "common/colour.h"
#include "ticker/clock_routine.h"
#include "panel_fixture.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// The clock window beside a ticker window whose left edge is at 600.
class ClockFaceWindowTest : public testing::Test {
protected:
    ClockFaceWindowTest() { ticker.move(600, 400); }

    test::PanelFixture f;
    ClockRoutine routine{f.context, f.power};
    QWidget ticker;
    ClockFaceWindow window{f.context, routine, ticker};
};

} // namespace

TEST_F(ClockFaceWindowTest, TakesEachFacesSizeAndShowsItThreePixelsDown)
{
    const QColor background = f.fields.colour(key::BackgroundColour);
    window.setBackground(background);
    window.show();
    EXPECT_EQ(window.x(), 610); // SCEdit17 + the ticker's left

    routine.showClockText(QStringLiteral("Время "));
    EXPECT_EQ(window.size(), routine.face().windowSize);
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage &face = routine.face().image;
    int compared = 0;
    // The window is as tall as the face but paints it lower, so the face's last rows fall outside
    // and the loop stops before them.
    for (int y = 0; y + ClockFaceWindow::faceTopPx < shown.height(); ++y)
        for (int x = 0; x < shown.width(); x += 3, ++compared)
            ASSERT_EQ(shown.pixel(x, y + ClockFaceWindow::faceTopPx), face.pixel(x, y)) << x << "," << y;
    // Without this, an empty or tiny window would pass with nothing compared.
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(shown.pixelColor(5, 1), background);
}
