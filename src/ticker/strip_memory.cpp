#include "strip_memory.h"

#include "line_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace kadrel::stripmemory {

namespace {

struct Block {
    void *data = nullptr;
    std::size_t bytes = 0;
};

struct Store {
    std::mutex mutex;
    std::vector<Block> kept; // free blocks, at most keptBlocks
};

Store &store()
{
    static Store *const instance = new Store; // lives as long as the strips that return to it
    return *instance;
}

void giveBack(void *info)
{
    auto *returned = static_cast<Block *>(info);
    Block block = *returned;
    delete returned;
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    if (int(s.kept.size()) < keptBlocks) {
        s.kept.push_back(block);
        return;
    }
    // The smallest block goes: a larger one serves more lines.
    auto smallest = std::min_element(s.kept.begin(), s.kept.end(),
                                     [](const Block &a, const Block &b) { return a.bytes < b.bytes; });
    if (smallest->bytes < block.bytes)
        std::swap(*smallest, block);
    std::free(block.data);
}

} // namespace

QImage image(int widthPx, int heightPx, QImage::Format format)
{
    constexpr std::size_t pixelBytes = 4;
    const std::size_t limit = std::size_t(std::numeric_limits<int>::max());
    if (widthPx <= 0 || heightPx <= 0 || QImage::toPixelFormat(format).bitsPerPixel() != 32
        || std::size_t(widthPx) * pixelBytes * std::size_t(heightPx) > limit)
        return QImage(widthPx, heightPx, format);
    const std::size_t lineBytes = std::size_t(widthPx) * pixelBytes;
    const std::size_t needed = lineBytes * std::size_t(heightPx);

    Block block;
    {
        Store &s = store();
        const std::lock_guard lock(s.mutex);
        // The smallest kept block that holds it.
        auto best = s.kept.end();
        for (auto it = s.kept.begin(); it != s.kept.end(); ++it)
            if (it->bytes >= needed && (best == s.kept.end() || it->bytes < best->bytes))
                best = it;
        if (best != s.kept.end()) {
            block = *best;
            s.kept.erase(best);
        }
    }
    if (!block.data) {
        // Sized for the widest strip of this height, so that any later line
        // of the same font fits; pages never written take no memory.
        block.bytes = std::min(limit, std::max(needed, std::size_t(stripWidthPx) * pixelBytes * std::size_t(heightPx)));
        block.data = std::malloc(block.bytes);
        if (!block.data)
            return {};
    }
    return QImage(static_cast<uchar *>(block.data), widthPx, heightPx, qsizetype(lineBytes), format, giveBack,
                  new Block(block));
}

std::size_t keptBytes()
{
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    std::size_t total = 0;
    for (const Block &block : s.kept)
        total += block.bytes;
    return total;
}

} // namespace kadrel::stripmemory
