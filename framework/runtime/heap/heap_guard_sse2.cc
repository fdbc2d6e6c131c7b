// The block check's guard test on SSE2: the chunk's last line in one
// compare and a bit mask, with no branch on the guard's length.
#include <emmintrin.h>

#include "framework/runtime/heap/heap_core.h"

namespace qel {

bool HeapGuardIntact(const char* end, uint32_t size) {
  const uint32_t marker = static_cast<uint8_t>(end[-1]);
  const uint32_t k = marker - 0xF0;
  // k 1..15 means n 14..0; a 16-byte chunk has 8 usable bytes, so n <= 7.
  const bool marker_ok = (k - 1 < 15) & ((size > HeapCore::kMinChunkSize) | (k >= 8));
  const __m128i fill_bytes = _mm_set1_epi8(static_cast<char>(HeapCore::kGuardFill));
  // Bit i of `fill`: byte i of the last 16 is 0xAF; bits k..14 must be set.
  uint32_t fill;
  if (size > HeapCore::kMinChunkSize) {
    const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    fill = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(line, fill_bytes)));
  } else {
    // The first half of a 16-byte chunk's line is its own head: not read.
    const __m128i half = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(end - 8));
    fill = (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(half, fill_bytes))) & 0xFFu)
           << 8;
  }
  const uint32_t needed = 0x7FFFu & (~0u << (k & 15));
  return marker_ok & ((needed & ~fill) == 0);
}

}  // namespace qel
