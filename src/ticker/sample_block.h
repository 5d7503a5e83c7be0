#pragma once

#include "string_block_content.h"

namespace kadrel {

// The block a first start shows: short Russian and English announcements
// with the icons 0..9 and every tariff, so a newcomer sees every effect.
StringBlockContent sampleBlock();

} // namespace kadrel
