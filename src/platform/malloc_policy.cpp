#include "malloc_policy.h"

#include <malloc.h>

namespace kadrel {

void setMallocPolicy()
{
    // By default every thread that meets a busy arena gets one of its own, up
    // to eight per core. The web engine, the players and our workers start
    // dozens of threads; each arena keeps the highest use it ever saw, so the
    // resident size climbed in steps for hours. Two shared arenas besides the
    // main one keep the freed memory where any thread can take it again.
    constexpr int arenas = 2;
    mallopt(M_ARENA_MAX, arenas);

    // Large blocks are mapped on their own and given back when freed. By
    // default the threshold for that rises to the largest block freed so far
    // (up to 32 MB), and the free top of the heap is then kept up to twice
    // that: the web engine's software GL frees textures of megabytes, after
    // which such blocks came from the heap, left holes behind, and the
    // resident size crept up for hours while what was in use stayed the same.
    // Setting the threshold keeps it (and the trim threshold) where the
    // library starts.
    constexpr int largeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
}

} // namespace kadrel
