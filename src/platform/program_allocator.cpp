// Options of the allocator the program is linked with (jemalloc); it reads
// them once, before the first allocation.
//
// A screen runs for weeks. The web engine's software GL, the players and the
// network allocate and free blocks of megabytes all day. The C library's
// allocator keeps the freed pages inside its heap resident, so the program's
// size followed the highest use it ever saw and crept up for hours while what
// was in use stayed the same. jemalloc gives pages that stay free for a few
// seconds back to the kernel from a thread of its own (never in the middle of
// a frame), so the resident size follows what is in use. The strips of the
// running string keep their memory themselves (ticker/strip_memory.h).
//
// narenas: two shared arenas keep freed memory where any thread can take it
// again, instead of many arenas each holding its own free pages.
// dirty_decay_ms / muzzy_decay_ms: pages free for about ten seconds are given
// back at once (not first marked lazily free, which the resident size would
// still count).

extern "C" {
// NOLINTNEXTLINE: the allocator looks this symbol up by name
const char *malloc_conf = "narenas:2,background_thread:true,dirty_decay_ms:10000,muzzy_decay_ms:0";
}
