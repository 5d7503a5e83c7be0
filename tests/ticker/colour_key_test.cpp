// The colour key on a rendered line: the key's pixels made transparent, the
// antialiased edge taken apart from the key, and the rectangles of the X
// shape that stands in for the key where no compositor runs.

#include "ticker/colour_key.h"
#include "common/colour.h"
#include "ticker/line_renderer.h"
#include "platform/x11_window_shape.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace kadrel;

namespace {

// The line as the program draws it by default: yellow letters, a 5 px black outline, on the default
// background (the key).
LineStyle defaultLook()
{
    LineStyle style;
    style.font.setPointSize(20);
    style.colour = QColor(255, 255, 0);
    style.background = QColor(246, 72, 1);
    style.outlineWidthPx = 5;
    style.outlineColour = Qt::black;
    return style;
}

// Drawn pixels whose colour (unpremultiplied) lies within 64 of the key in every channel.
int nearKeyPixels(const QImage &image, QRgb key)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = qUnpremultiply(image.pixel(x, y));
            const int distance = std::max(
                {std::abs(qRed(p) - qRed(key)), std::abs(qGreen(p) - qGreen(key)), std::abs(qBlue(p) - qBlue(key))});
            count += qAlpha(p) > 0 && distance <= 64;
        }
    return count;
}

} // namespace

TEST(ColourKey, NoNearKeyShadeStandsAroundTheLetters)
{
    const LineStyle style = defaultLook();
    const RenderedLine line = LineRenderer::render(QStringLiteral("Бегущая строка: running string 0123"), style);
    const QRgb key = style.background.rgb();
    QImage unkeyed = line.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < unkeyed.height(); ++y)
        for (int x = 0; x < unkeyed.width(); ++x)
            if (unkeyed.pixel(x, y) == (key | 0xFF000000u))
                unkeyed.setPixel(x, y, 0);
    ASSERT_GT(nearKeyPixels(unkeyed, key), 50) << "the line has an antialiased fringe to take apart";

    for (const QImage &keyed :
         {colourKeyed(line.image, style.background), colourKeyedStrip(line.image, style.background)}) {
        EXPECT_EQ(nearKeyPixels(keyed, key), 0);
        int letters = 0, changed = 0;
        for (int y = 0; y < keyed.height(); ++y)
            for (int x = 0; x < keyed.width(); ++x) {
                const QRgb k = keyed.pixel(x, y);
                ASSERT_LE(std::max({qRed(k), qGreen(k), qBlue(k)}), qAlpha(k)) << "not premultiplied";
                const QRgb original = line.image.pixel(x, y);
                letters += original == style.colour.rgb();
                changed += original == style.colour.rgb() && k != original;
            }
        EXPECT_GT(letters, 500);
        EXPECT_EQ(changed, 0) << "the letters' own pixels keep their colour";
    }
}

TEST(ColourKey, AnEdgePixelIsTheLettersColourAtTheBlendsAlpha)
{
    const QColor key(0, 0, 200);
    struct Case {
        QRgb pixel;
        QRgb keyed;
    };
    // Beside a key pixel: 30 % black over the key, 25 % white over it, a pixel of pure letter colour.
    for (const Case &c : {Case{qRgb(0, 0, 140), qRgba(0, 0, 0, 77)}, Case{qRgb(64, 64, 214), qRgba(64, 64, 65, 65)},
                          Case{qRgb(255, 255, 0), qRgb(255, 255, 0)}}) {
        QImage image(3, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, key.rgb());
        image.setPixel(1, 0, c.pixel);
        image.setPixel(2, 0, qRgb(255, 255, 0));
        const QImage keyed = colourKeyed(image, key);
        EXPECT_EQ(keyed.pixel(0, 0), 0u);
        EXPECT_EQ(keyed.pixel(1, 0), c.keyed) << std::hex << c.pixel;
        EXPECT_EQ(keyed.pixel(2, 0), qRgb(255, 255, 0)) << "not beside the key: kept";
    }
}

// The shape's rectangles cover exactly the strip's pixels that are more letter than key, within the
// columns asked for, and rows alike share a band.
TEST(WindowShape, RectanglesCoverTheLettersOfTheColumnsAsked)
{
    const LineStyle style = defaultLook();
    const QImage strip = LineRenderer::render(QStringLiteral("Shape: форма 42"), style).image;
    const QRgb key = style.background.rgb();
    const int from = 30, to = strip.width() - 20;
    const std::vector<xcb_rectangle_t> rectangles = X11WindowShape::letterRectangles(strip, from, to, key);
    QImage covered(strip.size(), QImage::Format_Mono);
    covered.fill(0);
    int lastY = -1;
    for (const xcb_rectangle_t &r : rectangles) {
        ASSERT_GE(r.y, lastY) << "bands from top to bottom";
        lastY = r.y;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = from + r.x; x < from + r.x + r.width; ++x) {
                ASSERT_EQ(covered.pixelIndex(x, y), 0) << "rectangles overlap at " << x << "," << y;
                covered.setPixel(x, y, 1);
            }
    }
    int wrong = 0, inShape = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb p = strip.pixel(x, y);
            const bool letter = x >= from && x < to && p != (key | 0xFF000000u) && colourKeyAlpha(p, key) > 127;
            wrong += letter != (covered.pixelIndex(x, y) == 1);
            inShape += letter;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inShape, 1000);
    EXPECT_LT(rectangles.size(), size_t(inShape) / 4) << "rows alike share a rectangle";
    EXPECT_TRUE(X11WindowShape::letterRectangles(strip, to, from, key).empty());
}

// A 500-character line is wider than a region's 16-bit coordinates: its letters far out are cut from
// the first column asked, not wrapped round.
TEST(WindowShape, RectanglesOfAStripWiderThanTheirCoordinatesStartAtTheFirstColumnAsked)
{
    const QRgb key = qRgb(0, 0, 0);
    QImage strip(40000, 4, QImage::Format_RGB32);
    strip.fill(key);
    const QRect letter(39000, 1, 7, 2);
    for (int y = letter.top(); y <= letter.bottom(); ++y)
        for (int x = letter.left(); x <= letter.right(); ++x)
            strip.setPixel(x, y, qRgb(255, 255, 255));
    const std::vector<xcb_rectangle_t> rectangles = X11WindowShape::letterRectangles(strip, 38000, 40000, key);
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(QRect(rectangles[0].x, rectangles[0].y, rectangles[0].width, rectangles[0].height),
              letter.translated(-38000, 0));
}
