#include "framework/runtime/time/elapsed_clock.h"

#include <atomic>

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// The clock's record. Callers use only the returned value; the record's
// words are atomic so that calls from several threads do not race.
struct ElapsedClock {
  // Tells the call that made the clock, so that it answers 0 exactly.
  explicit ElapsedClock(bool* made) {
    *made = true;
    const uint64_t now = tovKernelQueryD();
    first.store(now, std::memory_order_relaxed);
    current.store(now, std::memory_order_relaxed);
    previous.store(now, std::memory_order_relaxed);
    from_first.store(true, std::memory_order_relaxed);
  }
  std::atomic<uint64_t> last_elapsed{0};
  std::atomic<uint64_t> current{0};
  std::atomic<uint64_t> previous{0};
  std::atomic<uint64_t> first{0};
  std::atomic<bool> from_first{false};
};

}  // namespace

uint64_t GetSystemTimeBase() {
  bool first_call = false;
  static ElapsedClock clock(&first_call);  // set up once, under the static guard
  const uint64_t now = first_call ? clock.first.load(std::memory_order_relaxed) : tovKernelQueryD();
  clock.current.store(now, std::memory_order_relaxed);
  const uint64_t first = clock.first.load(std::memory_order_relaxed);
  // The process clock is monotonic; a reading behind the first one still
  // gives no wrapped-around time.
  const uint64_t elapsed = now > first ? now - first : 0;
  clock.last_elapsed.store(elapsed, std::memory_order_relaxed);
  clock.previous.store(now, std::memory_order_relaxed);
  return elapsed;
}

}  // namespace qel
