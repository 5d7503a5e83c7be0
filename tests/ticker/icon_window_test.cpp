/*
 * Checks what the icon window shows for an icon number, where it places itself beside the ticker,
 * and how it reports a bad geometry setting. The fixture prepares one picture slot and one
 * animation slot; the tests call showIcon and then look at the window's state and its grabbed
 * pixels. Showing the window also lays it out from the settings, so geometry set by hand lasts
 * only until then unless a field cannot be read.
 */
#include "ticker/icon_window.h"

#include "settings/keys.h"
#include "ticker/icon_slots.h"
#include "ticker/ticker_texts.h"
#include "panel_fixture.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Members are built in the order they are declared, so the fields exist before the slots, and the
// slots and the ticker before the window that is given them. The constructor body runs after that:
// the ticker is moved and the pictures are loaded with the window already there, so the window has
// to look both up when it shows an icon.
class IconWindowTest : public testing::Test {
protected:
    IconWindowTest()
    {
        ticker.move(100, 500);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // One corner pixel in the key colour lets the tests check both the stretching and the
        // cutting out.
        picture.setPixelColor(0, 0, keyColour);
        const QString path = f.folder.file("red.bmp");
        EXPECT_TRUE(picture.save(path, "BMP"));
        f.fields.setText(key::IconFiles[3], path);
        f.fields.setText(key::IconFiles[7], f.folder.file("clip.avi"));
        icons.loadAll();
    }

    // The fixed format with an alpha channel lets the tests tell a pixel that was cut out, alpha
    // 0, from a painted one.
    QImage shown() { return window.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    const QColor keyColour = QColor(0, 0, 255);
    test::PanelFixture f;
    IconSlots icons{f.fields};
    QWidget ticker;
    IconWindow window{f.context, icons, ticker};
};

} // namespace

TEST_F(IconWindowTest, ShowsTheStretchedPictureAnimationsAsAnEmptyWindowAndHidesForTen)
{
    window.showIcon(3);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isPictureShown());
    // The show event placed it: top SCEdit27, left SCEdit28 + the ticker's left, 64 x 64.
    EXPECT_EQ(window.geometry(), QRect(120, 2000, 64, 64));
    const QImage picture = shown();
    EXPECT_EQ(picture.pixelColor(0, 0), keyColour); // 4 x 4 stretched: the first 16 x 16 pixels
    EXPECT_EQ(picture.pixelColor(15, 15), keyColour);
    EXPECT_EQ(picture.pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(63, 63), QColor(Qt::red));

    window.showIcon(7);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isPictureShown());
    EXPECT_EQ(window.shownIcon(), 7);

    // A number that is neither a slot nor 10 changes nothing: icon 7 stays current and the window
    // stays visible.
    window.showIcon(42);
    EXPECT_EQ(window.shownIcon(), 7);
    EXPECT_TRUE(window.isVisible());

    window.showIcon(10);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(IconWindowTest, AnIconWithoutAFileIsAWhiteSquareAndTheKeyCutsPictureAndBackground)
{
    // The background has the key's own colour, so wherever no picture covers it the window becomes
    // transparent. The white square of a slot without a file differs from the key and stays
    // visible.
    window.setBackground(keyColour);
    window.setColourKey(keyColour);
    EXPECT_TRUE(window.isKeyed());
    window.showIcon(5);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(shown().pixelColor(30, 30), QColor(Qt::white));

    window.showIcon(7); // an animation: the empty window, keyed out
    EXPECT_EQ(shown().pixelColor(30, 30).alpha(), 0);
    window.showIcon(3);
    const QImage picture = shown();
    EXPECT_EQ(picture.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(40, 40), QColor(Qt::red));
}

TEST_F(IconWindowTest, TheLayoutReportsABadGeometryFieldAndKeepsTheRemainingValues)
{
    // Starting values unlike the settings show which ones were replaced. Top and left become 2000
    // and 120, while the width stays 30 because of the bad field, and the height stays 40 with it
    // although its own field is good.
    window.setGeometry(1, 2, 30, 40);
    f.fields.setText(key::IconWidthPx, QStringLiteral("6x"));
    window.place();
    ASSERT_EQ(f.notifier.messages.size(), 1u);
    EXPECT_EQ(f.notifier.messages[0], QString::fromUtf8(text::IconGeometryBad));
    EXPECT_EQ(window.geometry(), QRect(120, 2000, 30, 40));

    // The show event reports the conversion error itself.
    window.showIcon(3);
    ASSERT_EQ(f.notifier.errors.size(), 1u);
    EXPECT_EQ(f.notifier.errors[0], QStringLiteral("'6x' is not a valid integer value"));
}
