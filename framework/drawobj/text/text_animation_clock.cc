#include "framework/drawobj/text/text_animation_clock.h"

#include <atomic>
#include <cstdint>

#include "framework/runtime/time/elapsed_clock.h"

namespace qel {
namespace {

// Taken at the first reading rather than by a static initialiser: reading
// the platform clock before main would fix its mode (real or virtual) before
// a test program has chosen it. Only the place of the 60-second wrap differs.
std::atomic<uint64_t>& StartUs() {
  static std::atomic<uint64_t> start{GetSystemTimeBase()};
  return start;
}

}  // namespace

float TextAnimationClockMs() {
  std::atomic<uint64_t>& start_us = StartUs();
  const uint64_t now = GetSystemTimeBase();
  const uint64_t start = start_us.load(std::memory_order_relaxed);
  const double elapsed_us = now >= start ? static_cast<double>(now - start) : 0.0;
  const auto ms = static_cast<float>(elapsed_us / 1000000.0 * 1000.0);
  if (ms >= kTextAnimationClockWrapMs) {
    start_us.store(now, std::memory_order_relaxed);
    return 0.0f;
  }
  return ms;
}

void ResetTextAnimationClockForTesting() {
  StartUs().store(GetSystemTimeBase(), std::memory_order_relaxed);
}

}  // namespace qel
