// The host's futex: a thread sleeps on a 32-bit word while it holds an
// expected value, and another wakes it after changing the word. Internal to
// the kernel stand-in.
#pragma once

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>

namespace platform {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free,
              "a futex word is a plain 32-bit word");

// Sleeps while *word == expected, for at most timeout_us microseconds when
// timeout_us is not zero. Returns at once when the word differs; may also
// return early for no reason, so callers look at the word again.
inline void FutexWait(std::atomic<uint32_t>* word, uint32_t expected, uint64_t timeout_us = 0) {
  timespec relative{};
  timespec* limit = nullptr;
  if (timeout_us != 0) {
    relative.tv_sec = static_cast<time_t>(timeout_us / 1000000);
    relative.tv_nsec = static_cast<long>((timeout_us % 1000000) * 1000);
    limit = &relative;
  }
  (void)syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, limit,
                nullptr, 0);
}

// Wakes up to `count` threads sleeping on the word.
inline void FutexWake(std::atomic<uint32_t>* word, int count) {
  (void)syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, count, nullptr,
                nullptr, 0);
}

}  // namespace platform
