// Result codes of the draw objects and of the page ring.
#pragma once

#include <cstdint>

namespace qel {

#define QEL_DRAW_OBJ_RESULTS(X)                                                      \
  X(kDrawObjOk, 0x0)                                                                 \
  /* Nothing to map or copy: a rectangle that misses its frame, a surface */         \
  /* without size, pixels of a size other than four bytes, or no pixel address. */   \
  X(kDrawObjErrorNothingToMap, 0x80AF0001)                                           \
  /* No page surface to paint into, or no memory for a record. */                    \
  X(kDrawObjErrorNoMemory, 0x80AF0022)                                               \
  /* The page surface has no pixel memory (just made, or already of the size asked */ \
  /* for, but the pool had no room): the object goes on without one. */          \
  X(kDrawObjErrorNoPageSurface, 0x80AF008E)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_DRAW_OBJ_RESULTS(X)
#undef X

// The constant's name, or "unknown".
const char* DrawObjResultName(int32_t code);

}  // namespace qel
