#include "malloc_policy.h"

#include <malloc.h>

namespace kadrel {

void limitMallocArenas()
{
    // By default every thread that meets a busy arena gets one of its own, up
    // to eight per core. The web engine, the players and our workers start
    // dozens of threads; each arena keeps the highest use it ever saw, so the
    // resident size climbed in steps for hours. Two shared arenas besides the
    // main one keep the freed memory where any thread can take it again.
    constexpr int arenas = 2;
    mallopt(M_ARENA_MAX, arenas);
}

} // namespace kadrel
