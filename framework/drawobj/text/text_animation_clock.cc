#include "framework/drawobj/text/text_animation_clock.h"

#include <atomic>
#include <cstdint>

#include "framework/runtime/time/elapsed_clock.h"

namespace qel {
namespace {

// Taken when the program starts, like every other static start time.
std::atomic<uint64_t> g_start_us{GetSystemTimeBase()};

}  // namespace

float TextAnimationClockMs() {
  const uint64_t now = GetSystemTimeBase();
  const uint64_t start = g_start_us.load(std::memory_order_relaxed);
  const double elapsed_us = now >= start ? static_cast<double>(now - start) : 0.0;
  const auto ms = static_cast<float>(elapsed_us / 1000000.0 * 1000.0);
  if (ms >= kTextAnimationClockWrapMs) {
    g_start_us.store(now, std::memory_order_relaxed);
    return 0.0f;
  }
  return ms;
}

void ResetTextAnimationClockForTesting() {
  g_start_us.store(GetSystemTimeBase(), std::memory_order_relaxed);
}

}  // namespace qel
