// The process clock and the kernel's process queries.
#include <sys/random.h>

#include <atomic>
#include <chrono>

#include "platform/clock/clock.h"
#include "platform/kernel/tov_kernel.h"

uint64_t tovKernelQueryD() { return platform::Clock::NowUs(); }

uint32_t tovKernelQueryE(int32_t selector) {
  uint32_t value = 0;
  if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  // No entropy source: the host's real time (never the virtual clock, which
  // repeats between runs) and a per-call count still differ.
  static std::atomic<uint32_t> calls{0};
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  return static_cast<uint32_t>(now ^ (now >> 32)) * 2654435761u + calls.fetch_add(1);
}

int32_t tovKernelQueryA(int32_t index) { return 0; }
