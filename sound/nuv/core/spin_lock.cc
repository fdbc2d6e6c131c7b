/*
 * Builds bit locks and signed use counts on plain integer words through std::atomic_ref. The
 * waiting locks share one loop, Take, and differ only in the bits they wait for and set; unlocking
 * and counting never sleep. Taking has acquire order and giving back has release order, so what
 * one holder wrote is visible to the next.
 */
#include "sound/nuv/core/spin_lock.h"

#include <atomic>

#include "platform/kernel/tov_kernel.h"

namespace nuv {
namespace {

std::atomic_ref<uint32_t> Word(uint32_t* word) { return std::atomic_ref<uint32_t>(*word); }

void BackOff(uint32_t* attempt) {
  const uint32_t sleep_us = AsSpinBackoffUs(*attempt);
  // The delay only paces the retries; its result changes nothing.
  if (sleep_us != 0) static_cast<void>(tovThreadDelay(sleep_us));
  ++*attempt;
}

// Waits until (word & wait_mask) == 0, then replaces the word by its value
// with `bits` set.
void Take(uint32_t* word, uint32_t wait_mask, uint32_t bits) {
  std::atomic_ref<uint32_t> ref = Word(word);
  uint32_t attempt = 0;
  uint32_t value = ref.load(std::memory_order_relaxed);
  for (;;) {
    if ((value & wait_mask) == 0) {
      // A failed exchange reloads `value` and is retried without counting.
      if (ref.compare_exchange_weak(value, value | bits, std::memory_order_acquire,
                                    std::memory_order_relaxed)) {
        return;
      }
      continue;
    }
    BackOff(&attempt);
    value = ref.load(std::memory_order_relaxed);
  }
}

}  // namespace

uint32_t AsSpinBackoffUs(uint32_t attempt) {
  if (attempt > 128) return 1000;
  if (attempt > 64) return 500;
  if (attempt > 32) return 199;
  if (attempt > 16) return 100;
  return 0;
}

int32_t AsSpinLock(uint32_t* word) {
  Take(word, 1, 1);
  return 1;
}

int32_t AsSpinUnlock(uint32_t* word) { return AsUnlockBits(word, 1) ? 1 : 0; }

void AsLockBits(uint32_t* word, uint32_t bits) { Take(word, bits, bits); }

bool AsUnlockBits(uint32_t* word, uint32_t bits) {
  std::atomic_ref<uint32_t> ref = Word(word);
  uint32_t value = ref.load(std::memory_order_relaxed);
  for (;;) {
    // All the asked bits must be held: with the word at 5 and bits 6 the masked value is 4, so the
    // answer is false and the word stays 5.
    if ((value & bits) != bits) return false;
    // This exchange also fails when another record's bit in the word changed meanwhile; `value` is
    // then reloaded and tested again, so that change is not lost.
    if (ref.compare_exchange_weak(value, value & ~bits, std::memory_order_release,
                                  std::memory_order_relaxed)) {
      return true;
    }
  }
}

void AsLockAll(uint32_t* word) { Take(word, UINT32_MAX, UINT32_MAX); }

// Stores 0 without looking at the word, so it belongs only to the holder of AsLockAll; after
// AsLockBits it would drop other holders' bits as well.
void AsUnlockAll(uint32_t* word) { Word(word).store(0, std::memory_order_release); }

uint32_t AsSetBits(uint32_t* word, uint32_t bits) {
  return Word(word).fetch_or(bits, std::memory_order_acq_rel);
}

uint32_t AsTakeBits(uint32_t* word) { return Word(word).exchange(0, std::memory_order_acq_rel); }

uint32_t AsClearBits(uint32_t* word, uint32_t bits) {
  return Word(word).fetch_and(~bits, std::memory_order_acq_rel);
}

uint32_t AsLoadBits(const uint32_t* word) {
  return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(word)).load(std::memory_order_acquire);
}

int32_t AsTryAddRef(int32_t* count) {
  std::atomic_ref<int32_t> ref(*count);
  int32_t value = ref.load(std::memory_order_relaxed);
  for (;;) {
    // Tested again after each failed exchange, since the count can turn negative between the load
    // and the exchange.
    if (value < 0) return 0;
    if (ref.compare_exchange_weak(value, value + 1, std::memory_order_acquire,
                                  std::memory_order_relaxed)) {
      return 1;
    }
  }
}

// Has no lower limit, so each call must pair with one successful AsTryAddRef; an extra call at 0
// would leave -1, which reads as claimed by destruction.
void AsRelease(int32_t* count) {
  std::atomic_ref<int32_t>(*count).fetch_sub(1, std::memory_order_release);
}

// The strong exchange does not fail spuriously, so false really means that the count held another
// value.
bool AsSwapCount(int32_t* count, int32_t expected, int32_t desired) {
  return std::atomic_ref<int32_t>(*count).compare_exchange_strong(expected, desired,
                                                                  std::memory_order_acq_rel);
}

}  // namespace nuv
