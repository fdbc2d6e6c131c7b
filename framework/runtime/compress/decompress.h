// The framework's one decompression entry point.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

#define QEL_DECOMPRESS_RESULTS(X)                                                 \
  /* An unknown compression type, or compressed data that cannot be read. */    \
  X(kDecompressErrorData, 0x80AF5700)                                             \
  /* The expanded data does not fit into the destination. */                     \
  X(kDecompressErrorOutputFull, 0x80AF5704)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_DECOMPRESS_RESULTS(X)
#undef X

// The compression types: 1 is a zlib stream (RFC 1950).
inline constexpr uint32_t kDecompressZlib = 1;

// Expands `source_size` bytes of `source` into `destination`. Answers the
// bytes written; kDecompressErrorData for another type (through the abort
// hook) or damaged data, kDecompressErrorOutputFull when the destination is
// too small, and the inflater's other codes (negative) as they are. Never
// reads past the source's size.
[[nodiscard]] int32_t Decompress(void* destination, size_t capacity, const void* source,
                                 size_t source_size, uint32_t type);

// The constant's name ("kDecompressErrorData"), or "unknown".
const char* DecompressResultName(int32_t code);

}  // namespace qel
