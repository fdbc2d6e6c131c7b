// Lock words and use counts of the library.
//
// A lock is a bit of a 32-bit word, taken by compare-and-swap; the other bits
// of the word are left alone, so one word can hold the locks of several
// records (a rack's lock word has one bit per record). A waiter backs off by
// its attempt count: attempts 0 to 16 retry at once, 17 to 32 sleep 100 µs
// first, 33 to 64 199 µs, 65 to 128 500 µs and every later one 1000 µs, each
// sleep through tovThreadDelay, so uncontended locks make no platform call.
//
// Use counts are signed words changed only by compare-and-swap; a negative
// count means that destruction has claimed the object.
#pragma once

#include <cstdint>

namespace nuv {

// The sleep before the given attempt (0-based) at a held lock, in µs.
uint32_t AsSpinBackoffUs(uint32_t attempt);

// Waits until bit 0 of the word is clear, sets it and returns 1.
int32_t AsSpinLock(uint32_t* word);
// Clears bit 0 and returns 1, or returns 0 when it was already clear.
int32_t AsSpinUnlock(uint32_t* word);

// The same for any set of bits: waits until none of `bits` is set, then sets
// them all at once.
void AsLockBits(uint32_t* word, uint32_t bits);
// Clears `bits`; false when any of them was clear (nothing is changed then).
bool AsUnlockBits(uint32_t* word, uint32_t bits);
// Waits until the whole word is 0, then sets every bit: no record of the word
// can be taken until AsUnlockAll.
void AsLockAll(uint32_t* word);
void AsUnlockAll(uint32_t* word);

// Sets bits with compare-and-swap; answers the old word.
uint32_t AsSetBits(uint32_t* word, uint32_t bits);
// Swaps the word for 0; answers the old word.
uint32_t AsTakeBits(uint32_t* word);
// Clears bits atomically; answers the old word.
uint32_t AsClearBits(uint32_t* word, uint32_t bits);
// The word as it stands (an atomic load).
uint32_t AsLoadBits(const uint32_t* word);

// Increments the count unless it is negative: 1 on success, 0 when negative.
int32_t AsTryAddRef(int32_t* count);
void AsRelease(int32_t* count);
// Moves the count from `expected` to `desired`; false when it held another value.
bool AsSwapCount(int32_t* count, int32_t expected, int32_t desired);

}  // namespace nuv
