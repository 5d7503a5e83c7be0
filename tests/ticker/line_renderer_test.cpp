/*
 * Checks how a line of text is measured and drawn into an image. The tests build a style, call
 * prefixWidth or render, and compare the reported width with the image or count its pixels by
 * colour. Two widths matter: the line's own width, which may exceed an int, and the image's width,
 * which is limited to stripWidthPx.
 */
#include "ticker/line_renderer.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// The fill, background and outline colours are far apart, so the pixel tests can tell the layers
// from each other.
LineStyle style(int outlineWidthPx = 0)
{
    LineStyle s;
    s.font = QFont(QStringLiteral("Verdana"));
    s.font.setPointSize(32);
    s.colour = QColor(255, 255, 0);
    s.background = QColor(0, 0, 128);
    s.outlineWidthPx = outlineWidthPx;
    s.outlineColour = QColor(0, 0, 0);
    s.letterGapPx = 2;
    return s;
}

// Counts exact matches only. Edge pixels blended by antialiasing match no layer, which is why the
// tests ask for a minimum number and not an exact one.
int countPixels(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

TEST(LineRenderer, EveryCharacterAdvancesByItsWidthAndTheLetterGap)
{
    const QString text = QStringLiteral("Ширина W i");
    LineStyle s = style();
    const int withGap = LineRenderer::prefixWidth(text, int(text.size()), s);
    s.letterGapPx = 0;
    const int withoutGap = LineRenderer::prefixWidth(text, int(text.size()), s);
    // The text has 10 characters, spaces included, so a gap of 2 adds 20 px; the last character
    // gets its gap too.
    EXPECT_EQ(withGap - withoutGap, 2 * text.size());
    EXPECT_LT(LineRenderer::prefixWidth(text, 1, s), LineRenderer::prefixWidth(text, 2, s));
    EXPECT_EQ(LineRenderer::prefixWidth(text, 0, s), 0);
    // A count past the end is cut to the text's length. The gap is 0 by now, hence the comparison
    // with withoutGap.
    EXPECT_EQ(LineRenderer::prefixWidth(text, 99, s), withoutGap);

    const RenderedLine line = LineRenderer::render(text, style());
    EXPECT_EQ(line.widthPx, withGap);
    EXPECT_EQ(line.image.width(), withGap);
    EXPECT_EQ(line.heightPx, LineRenderer::textHeight(s.font) + 5);
    EXPECT_EQ(line.image.height(), line.heightPx);
}

TEST(LineRenderer, WidthsHoldSumsBeyondTheRangeOfAnInt)
{
    const QString text = QStringLiteral("abc");
    LineStyle s = style();
    // Takes out the three gaps of 2 px, leaving the bare advances to which the huge gaps are added
    // below.
    const qint64 advances = LineRenderer::prefixWidth(text, text.size(), s) - 3 * s.letterGapPx;
    s.letterGapPx = 1'000'000'000;
    // Three gaps of 1,000,000,000 exceed 2,147,483,647, the largest 32-bit int, so the sum has to
    // be made in 64 bits.
    EXPECT_EQ(LineRenderer::prefixWidth(text, text.size(), s), advances + 3'000'000'000);
    const RenderedLine line = LineRenderer::render(text, s);
    EXPECT_EQ(line.widthPx, advances + 3'000'000'000);
    EXPECT_EQ(line.image.width(), stripWidthPx);
    s.letterGapPx = -1'000'000'000;
    // A negative total is reported as it is and not raised to 0.
    EXPECT_EQ(LineRenderer::render(text, s).widthPx, advances - 3'000'000'000);
}

TEST(LineRenderer, GlyphsLieOverTheOutlineOnTheBackground)
{
    const RenderedLine plain = LineRenderer::render(QStringLiteral("OK"), style(0));
    const RenderedLine outlined = LineRenderer::render(QStringLiteral("OK"), style(5));
    EXPECT_EQ(plain.image.pixelColor(0, 0), style().background);
    EXPECT_EQ(plain.image.pixelColor(plain.image.width() - 1, plain.image.height() - 1), style().background);
    // Without an outline no pixel may be black, so the black ones counted in the next check come
    // from the outline.
    EXPECT_EQ(countPixels(plain.image, QColor(0, 0, 0)), 0);
    EXPECT_GT(countPixels(outlined.image, QColor(0, 0, 0)), 50);
    EXPECT_GT(countPixels(plain.image, style().colour), 50);
    EXPECT_GT(countPixels(outlined.image, style().colour), 20);
}

TEST(LineRenderer, ALineIsCutAtTheStripWidthButKeepsItsWidth)
{
    const QString text(3000, u'W');
    const RenderedLine line = LineRenderer::render(text, style());
    EXPECT_GT(line.widthPx, stripWidthPx);
    EXPECT_EQ(line.image.width(), stripWidthPx);
    // Empty text still yields an image 1 px wide, since a QImage of width 0 would be null; widthPx
    // keeps the true 0.
    EXPECT_EQ(LineRenderer::render(QString(), style()).image.width(), 1);
    EXPECT_EQ(LineRenderer::render(QString(), style()).widthPx, 0);
}

} // namespace
