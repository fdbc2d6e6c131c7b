// Cutting an 8-bit text at a delimiter into a list of pieces. The system
// index file reader splits its text into lines and each line into key, value
// and rest with it.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/string/string.h"

namespace updater {

// The pieces of a split text, each a string of its own.
using StringList = qel::Array<qel::String>;

// Empties `out` (every piece freed, then the array), then cuts `text` at each
// occurrence of `delimiter` from the front while the list holds fewer than
// `maximum` - 1 pieces, and appends what is left of the text as the last
// piece. The list so holds between 1 and `maximum` pieces (1 for a maximum of
// 0 or 1), and the last piece keeps any further delimiters. An empty delimiter
// matches at once: `maximum` - 1 empty pieces, then the whole text. Pieces
// may hold zero bytes; they are cut by length, not at a terminator.
//
// Answers 0, or qel::kStringNoMemory when a piece or the list could not be
// allocated (the list is then empty).
[[nodiscard]] int32_t SplitString(StringList* out, const qel::String& text,
                                  const qel::String& delimiter, int32_t maximum);

}  // namespace updater
