/*
 * Checks that strip images borrow memory blocks kept between uses: a block comes back once the
 * last image on it is gone, a later strip of the same height takes it, and only the largest few
 * released blocks stay. The tests share one pool, so their heights are chosen to keep them apart.
 */
#include "ticker/colour_key.h"
#include "ticker/line_renderer.h"
#include "ticker/strip_memory.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// A block has the full strip width at 4 bytes a pixel, whatever the width of the image that asked
// for it.
std::size_t blockBytes(int heightPx)
{
    return std::size_t(stripWidthPx) * 4 * std::size_t(heightPx);
}

} // namespace

TEST(StripMemory, AStripNoLongerUsedLendsItsBlockToTheNext)
{
    // Taller than any strip of the other tests, so that this block is the one taken.
    constexpr int height = 290;
    QImage first = stripmemory::image(12000, height, QImage::Format_RGB32);
    ASSERT_FALSE(first.isNull());
    first.fill(Qt::blue);
    const uchar *block = first.constBits();
    // Copying a QImage shares its pixels, so the block stays in use until this copy is gone too.
    QImage copy = first;
    first = QImage();
    const QImage other = stripmemory::image(12000, height, QImage::Format_RGB32);
    EXPECT_NE(other.constBits(), block) << "a copy still uses it";
    copy = QImage();

    QImage next = stripmemory::image(20000, height, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(next.constBits(), block) << "any strip of this height fits the block";
    EXPECT_EQ(next.bytesPerLine(), 20000 * 4);
    next.fill(Qt::red);
    EXPECT_EQ(next.pixelColor(19999, height - 1), QColor(Qt::red));
}

TEST(StripMemory, TheLargestFewBlocksAreKept)
{
    std::vector<QImage> strips;
    for (int i = 0; i < stripmemory::keptBlocks + 2; ++i)
        strips.push_back(stripmemory::image(stripWidthPx, 300 + i, QImage::Format_RGB32));
    const std::size_t before = stripmemory::keptBytes();
    strips.clear();
    std::size_t largest = 0;
    // The two lowest strips, 300 and 301 high, are the ones let go, so the sum starts at 302.
    for (int i = 2; i < stripmemory::keptBlocks + 2; ++i)
        largest += blockBytes(300 + i);
    EXPECT_EQ(stripmemory::keptBytes(), largest) << "kept before: " << before;
}

TEST(StripMemory, AKeyedStripHasThePixelsOfAnyKeyedImage)
{
    LineStyle style;
    style.font.setPointSize(20);
    style.colour = Qt::yellow;
    style.background = QColor(0, 0, 128);
    const RenderedLine line = LineRenderer::render(QStringLiteral("Ключ key"), style);
    const QImage keyed = colourKeyedStrip(line.image, style.background);
    EXPECT_EQ(keyed, colourKeyed(line.image, style.background));
    EXPECT_EQ(keyed.pixelColor(0, 0).alpha(), 0);
}
