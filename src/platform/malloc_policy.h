#pragma once

namespace kadrel {

// The C library's allocator as a program that runs for weeks needs it: call
// once at start, before any thread exists.
void setMallocPolicy();

} // namespace kadrel
