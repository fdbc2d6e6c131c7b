// The one clock of the platform layer. Every delay, time-out, the process
// clock and the real-time clock read it.
//
// With QRT_CLOCK=virtual the clock only moves when a thread delays or a
// timed wait times out: a delay advances it at once instead of sleeping, so
// runs that wait for seconds finish in a moment with the same figures every
// time. The default is real (monotonic) time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace platform {

// Whether a QRT_CLOCK value names a clock: "real", "virtual", or empty for
// the default (real).
bool IsClockSetting(std::string_view value);

// A thread of the platform is about to block until another thread acts: a
// wait on a condition, a semaphore, an event flag or a thread's end (not a
// mutex, which its holder gives back by itself). It calls this first, so a
// facility that lets threads act by turns (the unit's service log under the
// virtual clock, service_log_line.h) can pass the turn on. Does nothing
// until a hook is set; one hook, set once at start-up.
void NoteThreadBlocks();
void SetThreadBlocksHook(void (*hook)());

class Clock {
 public:
  // Microseconds since the clock started (the process clock).
  static uint64_t NowUs();
  static bool IsVirtual();

  // Suspends the caller for the given time (virtual: advances the clock).
  static void Delay(uint64_t microseconds);

  // Waits on cv until pred() holds or the time-out passes; answers pred().
  // Virtual clock: waits a short real moment for pred(), and when it still
  // does not hold advances the clock by the full time-out.
  template <typename Pred>
  static bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                      uint64_t timeout_us, Pred pred) {
    if (pred()) return true;
    if (!IsVirtual()) {
      return cv.wait_for(lock, std::chrono::microseconds(timeout_us), pred);
    }
    const uint64_t real_us = timeout_us < kVirtualRealWaitUs ? timeout_us : kVirtualRealWaitUs;
    if (cv.wait_for(lock, std::chrono::microseconds(real_us), pred)) return true;
    Advance(timeout_us);
    return pred();
  }

  // The same for a waiter that sleeps through sleep(real_us) instead of on
  // a condition: sleep may return early (on a wake, or for no reason) and
  // pred() is asked again each time.
  template <typename Pred, typename Sleep>
  static bool WaitForWith(uint64_t timeout_us, Pred pred, Sleep sleep) {
    if (pred()) return true;
    const bool is_virtual = IsVirtual();
    const uint64_t real_us =
        (is_virtual && timeout_us > kVirtualRealWaitUs) ? kVirtualRealWaitUs : timeout_us;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(real_us);
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) break;
      sleep(static_cast<uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count()) +
            1);
      if (pred()) return true;
    }
    if (is_virtual) Advance(timeout_us);
    return pred();
  }

  // Wall-clock time in microseconds since 1970-01-01 UTC. Virtual: a fixed
  // start (2026-01-01 00:00:00 UTC) plus the virtual process time.
  static uint64_t WallUs();

 private:
  static void Advance(uint64_t microseconds);
  static constexpr uint64_t kVirtualRealWaitUs = 2000;
};

}  // namespace platform
