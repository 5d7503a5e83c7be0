#pragma once

// Memory for the strips of the running string. A strip is several megabytes
// and every line needs new ones (the line, a padded copy, a colour-keyed
// copy). Memory that the allocator takes fresh from the kernel is faulted in
// page by page on first touch, which costs more than rendering the line:
// about 9 ms against 1.3 ms for a 500-character line on a small machine. The
// blocks of strips that are no longer used are kept here, a few at most, for
// the next ones; an allocator that gives free memory back to the kernel
// cannot take them away between lines.

#include <QImage>

#include <cstddef>

namespace kadrel::stripmemory {

inline constexpr int keptBlocks = 4;

// An image of this size and format (32 bits per pixel) on a kept block when
// one is large enough, else on a new block sized for the widest strip of
// this height. Null when the memory cannot be had. Copies of it share the
// block; when the last one goes the block returns here.
QImage image(int widthPx, int heightPx, QImage::Format format);

// Bytes held in blocks that no strip uses now.
std::size_t keptBytes();

} // namespace kadrel::stripmemory
