// The text id of a glyph run: a cheap hash of its characters that the text
// surface cache indexes surfaces by. Runs of 8 or more code units contribute
// only every ((n >> 3) + 1)-th unit, from the last one backwards, so the
// hash costs at most about eight steps; runs that collide are told apart by
// their characters.
#pragma once

#include <cstdint>

namespace qel {

// 0 for an empty run.
uint32_t HashTextId(const char16_t* text, uint32_t count);

}  // namespace qel
