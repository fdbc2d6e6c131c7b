// Arena: a bump allocator over memory that the caller provides.
//
// Every object of the library is created twice by the same code: once over a
// measuring arena (null base), where allocations return null and only the
// counts grow, and once over the caller's memory of exactly the measured size.
// `used` counts bytes as if the base were address 0, alignment padding
// included, so the measurement does not depend on where the memory will lie;
// AsArenaTotal adds the largest alignment so that any base can be aligned up.
//
// Sizes are taken as 64-bit values and the counts saturate: a request that
// would carry `used` (or the total) past 32 bits marks the arena failed, and
// every later allocation returns null. A creation checks AsArenaFailed after
// measuring and refuses, so the building pass, which makes the same requests,
// never runs over the memory it was given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nuv {

struct Arena {
  uint8_t* base;    // start of the memory; null while measuring
  uint8_t* cursor;  // next free address; null while measuring
  uint32_t used;    // bytes allocated, padding included, counted from address 0
  uint32_t largestAlign;
  bool failed;  // a request did not fit the 32-bit counts
};

void AsArenaInit(Arena* arena, void* base);
// Alignment 0 means 8; one that is not a power of two returns null and
// changes nothing. With `zero` the bytes are cleared. Null while measuring.
void* AsArenaAlloc(Arena* arena, uint64_t size, uint32_t alignment, bool zero);
void* AsArenaAlloc16(Arena* arena, uint64_t size, bool zero);
// Copies the string and its terminator, unaligned.
char* AsArenaStrdup(Arena* arena, const char* text);
uint8_t* AsArenaBase(const Arena* arena);
// `used` + `largestAlign`: the memory a creation needs.
uint32_t AsArenaTotal(const Arena* arena);
// The cursor aligned up to 16 (or to `alignment`), minus x; 0 while measuring.
uint32_t AsArenaOffset16(const Arena* arena, const void* x);
uint32_t AsArenaSpace(const Arena* arena, const void* x, uint32_t alignment);
inline bool AsArenaMeasuring(const Arena* arena) { return arena->base == nullptr; }
inline bool AsArenaFailed(const Arena* arena) { return arena->failed; }

// a × b, saturated at the largest 64-bit value, for sizes worked out from
// configuration numbers.
inline uint64_t AsSizeMul(uint64_t a, uint64_t b) {
  uint64_t product;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

}  // namespace nuv
