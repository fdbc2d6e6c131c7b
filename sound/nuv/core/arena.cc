/*
 * Hands out memory by moving a cursor forward, with the null or non-null base given to AsArenaInit
 * choosing between measuring and building. AsArenaAlloc updates the counts before it looks at the
 * cursor, so two passes with the same requests end with equal counts. The other allocators go
 * through it, and single allocations are not given back.
 */
#include "sound/nuv/core/arena.h"

#include <cstring>

namespace nuv {
namespace {

constexpr uint64_t kLimit = UINT32_MAX;

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Needs a power of two: 13 with alignment 8 gives 20 & ~7 = 16, and 16 stays 16.
uint64_t AlignUp(uint64_t value, uint32_t alignment) {
  return (value + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
}

}  // namespace

void AsArenaInit(Arena* arena, void* base) {
  arena->base = static_cast<uint8_t*>(base);
  arena->cursor = static_cast<uint8_t*>(base);
  arena->used = 0;
  arena->largestAlign = 0;
  arena->failed = false;
}

void* AsArenaAlloc(Arena* arena, uint64_t size, uint32_t alignment, bool zero) {
  if (alignment == 0) alignment = 8;
  if (!IsPowerOfTwo(alignment)) return nullptr;
  if (arena->failed) return nullptr;
  const uint64_t largest = alignment > arena->largestAlign ? alignment : arena->largestAlign;
  const uint64_t start = AlignUp(arena->used, alignment);
  // Testing size first keeps the 64-bit sum from wrapping when a saturated AsSizeMul result comes
  // in.
  if (size > kLimit || start + size + largest > kLimit) {
    arena->failed = true;
    arena->used = UINT32_MAX;
    return nullptr;
  }
  arena->used = static_cast<uint32_t>(start + size);
  arena->largestAlign = static_cast<uint32_t>(largest);
  if (arena->cursor == nullptr) return nullptr;
  // Aligns the real address, while `used` was aligned from 0. The two paddings can differ, and the
  // largestAlign in the total covers that: 16 bytes aligned to 16 measure 32, and from a base 8
  // past a boundary they end at byte 24.
  const uintptr_t address = AlignUp(reinterpret_cast<uintptr_t>(arena->cursor), alignment);
  uint8_t* result = reinterpret_cast<uint8_t*>(address);
  arena->cursor = result + size;
  if (zero && size > 0) std::memset(result, 0, size);
  return result;
}

void* AsArenaAlloc16(Arena* arena, uint64_t size, bool zero) {
  return AsArenaAlloc(arena, size, 16, zero);
}

char* AsArenaStrdup(Arena* arena, const char* text) {
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(AsArenaAlloc(arena, length + 1, 1, false));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

uint8_t* AsArenaBase(const Arena* arena) { return arena == nullptr ? nullptr : arena->base; }

uint32_t AsArenaTotal(const Arena* arena) {
  if (arena == nullptr) return 0;
  if (arena->failed) return UINT32_MAX;
  return arena->used + arena->largestAlign;
}

uint32_t AsArenaSpace(const Arena* arena, const void* x, uint32_t alignment) {
  if (arena->cursor == nullptr) return 0;
  const uintptr_t aligned = AlignUp(reinterpret_cast<uintptr_t>(arena->cursor), alignment);
  return static_cast<uint32_t>(aligned - reinterpret_cast<uintptr_t>(x));
}

uint32_t AsArenaOffset16(const Arena* arena, const void* x) { return AsArenaSpace(arena, x, 16); }

}  // namespace nuv
