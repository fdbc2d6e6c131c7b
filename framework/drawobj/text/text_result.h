// Result codes of the text layer and of the glyph sources (facility
// 0x80AF23xx).
#pragma once

#include <cstdint>

namespace qel {

#define QEL_TEXT_RESULTS(X)                                                    \
  X(kTextOk, 0x0)                                                              \
  /* Nothing to do or not available: a character or font a source lacks, no */ \
  /* style set, font data that is malformed or unreadable, a cache miss. */    \
  X(kTextErrorUnavailable, 0x80AF2300)                                         \
  X(kTextErrorNoMemory, 0x80AF2301)                                            \
  /* An argument is missing or out of range. */                                \
  X(kTextErrorBadArgument, 0x80AF2302)                                         \
  X(kTextErrorNoResults, 0x80AF2303)                                           \
  X(kTextErrorDiscarded, 0x80AF2304)                                           \
  X(kTextErrorUnchanged, 0x80AF2305)                                           \
  /* The line limit is reached: the layout step ends there, as a success. */   \
  X(kTextLineLimit, 0x80AF2380)                                                \
  /* The operation is not one this glyph source has. */                        \
  X(kTextErrorNotSupported, 0x80AF23FE)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_TEXT_RESULTS(X)
#undef X

// The constant's name ("kTextErrorNoMemory"), or "unknown".
const char* TextResultName(int32_t code);

}  // namespace qel
