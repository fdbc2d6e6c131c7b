// Result codes of surfaces, colour tables, pools and pixel transfer.
#pragma once

#include <cstdint>

namespace qel {

#define QEL_SURFACE_RESULTS(X)                                                         \
  X(kSurfaceOk, 0x0)                                                                   \
  /* No pixel or table memory, or none left in the pool. */                            \
  X(kSurfaceErrorNoMemory, 0x80AF2200)                                                 \
  /* Wrong state or a format the operation cannot take (not drawable, no buffers, */   \
  /* a format of another size, a layout pairing a writer cannot write). */             \
  X(kSurfaceErrorBadState, 0x80AF2201)                                                 \
  /* A null table, a buffer index or level out of range, a sampler value out of */     \
  /* range, no pixel memory to prepare, an empty clip rectangle. */                    \
  X(kSurfaceErrorInvalidArgument, 0x80AF2202)                                          \
  /* Not possible now or not supported (resize while locked or drawn into; a */       \
  /* layout or format a copy cannot take). */                                          \
  X(kSurfaceErrorNotPossible, 0x80AF2203)                                              \
  X(kSurfaceErrorNoContext, 0x80AF2205)                                                \
  /* A null out-pointer or file, or a pitch that does not fit the surface. */          \
  X(kSurfaceErrorBadPointer, 0x80AF2206)                                               \
  X(kSurfaceErrorNoFrame, 0x80AF2207)                                                  \
  /* The encoded data is over the size limit, or could not be decoded. */              \
  X(kSurfaceErrorDecode, 0x80AF2208)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_SURFACE_RESULTS(X)
#undef X

// The constant's name ("kSurfaceErrorNoMemory"), or "unknown".
const char* SurfaceResultName(int32_t code);

}  // namespace qel
