#include "platform/clock/clock.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/clock/clock_testing.h"

namespace platform {
namespace {

// 2026-01-01 00:00:00 UTC: where the virtual wall clock starts, so that dates
// shown by a run under the virtual clock are the same every time.
constexpr uint64_t kVirtualWallStartUs = 1767225600ull * 1000000ull;

enum Mode : int { kModeUnknown = -1, kModeReal = 0, kModeVirtual = 1 };

std::atomic<int> g_mode{kModeUnknown};
std::atomic<uint64_t> g_virtual_us{0};

std::chrono::steady_clock::time_point RealStart() {
  static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}

// Fixes the real start when the program loads, not at the first reading.
[[maybe_unused]] const auto g_real_start_at_load = RealStart();

int ModeFromEnvironment() {
  const char* value = std::getenv("QRT_CLOCK");
  return (value != nullptr && std::strcmp(value, "virtual") == 0) ? kModeVirtual : kModeReal;
}

}  // namespace

namespace {
std::atomic<void (*)()> g_thread_blocks_hook{nullptr};
}  // namespace

void NoteThreadBlocks() {
  if (void (*hook)() = g_thread_blocks_hook.load(std::memory_order_acquire)) hook();
}

void SetThreadBlocksHook(void (*hook)()) {
  g_thread_blocks_hook.store(hook, std::memory_order_release);
}

bool IsClockSetting(std::string_view value) {
  return value.empty() || value == "real" || value == "virtual";
}

bool Clock::IsVirtual() {
  int mode = g_mode.load(std::memory_order_acquire);
  if (mode == kModeUnknown) {
    // The environment is read once; a test's explicit choice wins over it.
    int expected = kModeUnknown;
    g_mode.compare_exchange_strong(expected, ModeFromEnvironment(), std::memory_order_acq_rel);
    mode = g_mode.load(std::memory_order_acquire);
  }
  return mode == kModeVirtual;
}

uint64_t Clock::NowUs() {
  if (IsVirtual()) return g_virtual_us.load(std::memory_order_acquire);
  const auto elapsed = std::chrono::steady_clock::now() - RealStart();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void Clock::Delay(uint64_t microseconds) {
  if (IsVirtual()) {
    Advance(microseconds);
    // Let the other threads run: a thread that polls with short delays must
    // not starve the thread it waits for.
    std::this_thread::yield();
    return;
  }
  if (microseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

uint64_t Clock::WallUs() {
  if (IsVirtual()) return kVirtualWallStartUs + NowUs();
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

void SetVirtualClockForTesting(bool is_virtual) {
  g_mode.store(is_virtual ? kModeVirtual : kModeReal, std::memory_order_release);
}

void Clock::Advance(uint64_t microseconds) {
  g_virtual_us.fetch_add(microseconds, std::memory_order_acq_rel);
}

}  // namespace platform
