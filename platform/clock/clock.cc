#include "platform/clock/clock.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clock/clock_internal.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/virtual_scheduler.h"

namespace platform {
namespace {

// 2026-01-01 00:00:00 UTC: where the virtual wall clock starts, so that dates
// shown by a run under the virtual clock are the same every time.
constexpr uint64_t kVirtualWallStartUs = 1767225600ull * 1000000ull;

// How long a timed wait on the free virtual clock gives the other threads
// before it moves the clock to its deadline.
constexpr uint64_t kFreeClockPatienceUs = 2000;

enum Mode : int { kModeUnknown = -1, kModeReal = 0, kModeVirtual = 1 };

std::atomic<int> g_mode{kModeUnknown};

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

// QRT_CLOCK_LIMIT in microseconds; 0 when the text is no limit.
uint64_t ParseLimitUs(std::string_view text) {
  uint64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds == 0 ||
      seconds > UINT64_MAX / 1000000 / 2) {
    return 0;
  }
  return seconds * 1000000;
}

}  // namespace

std::atomic<uint64_t>& VirtualTime() {
  static std::atomic<uint64_t> now{0};
  return now;
}

void AdvanceFreeClock(uint64_t microseconds) {
  VirtualTime().fetch_add(microseconds, std::memory_order_acq_rel);
}

void AdvanceFreeClockTo(uint64_t time_us) {
  std::atomic<uint64_t>& now = VirtualTime();
  uint64_t seen = now.load(std::memory_order_acquire);
  while (seen < time_us && !now.compare_exchange_weak(seen, time_us, std::memory_order_acq_rel)) {
  }
}

bool IsClockSetting(std::string_view value) {
  return value.empty() || value == "real" || value == "virtual";
}

bool IsClockLimitSetting(std::string_view value) { return value.empty() || ParseLimitUs(value) > 0; }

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

bool Clock::IsScheduled() { return VirtualScheduler::IsMember(); }

void Clock::StartScheduledRun() {
  if (!IsVirtual()) return;
  const char* limit = std::getenv("QRT_CLOCK_LIMIT");
  const uint64_t limit_us = limit != nullptr ? ParseLimitUs(limit) : 0;
  VirtualScheduler::Get().Begin(limit_us > 0 ? limit_us : VirtualScheduler::kDefaultLimitUs);
}

uint64_t Clock::NowUs() {
  if (IsVirtual()) return VirtualTime().load(std::memory_order_acquire);
  const auto elapsed = std::chrono::steady_clock::now() - RealStart();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

uint64_t Clock::DeadlineAfter(uint64_t timeout_us) {
  const uint64_t now = NowUs();
  return timeout_us >= kNoDeadline - now ? kNoDeadline : now + timeout_us;
}

void Clock::Delay(uint64_t microseconds, const WaitLabel& label) {
  if (VirtualScheduler::IsMember()) {
    if (microseconds == 0) {
      VirtualScheduler::Get().Yield();
    } else {
      VirtualScheduler::Get().SleepUntil(DeadlineAfter(microseconds), label);
    }
    return;
  }
  if (IsVirtual() && !VirtualScheduler::Active()) {
    AdvanceFreeClock(microseconds);
    // Let the other threads run: a thread that polls with short delays must
    // not starve the thread it waits for.
    std::this_thread::yield();
    return;
  }
  // The real clock, or a thread of no run beside a scheduled one: host time.
  if (microseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

uint64_t Clock::HostWaitUs(uint64_t timeout_us) {
  const bool free_virtual = IsVirtual() && !VirtualScheduler::Active();
  return free_virtual && timeout_us > kFreeClockPatienceUs ? kFreeClockPatienceUs : timeout_us;
}

void Clock::HostWaitTimedOut(uint64_t deadline_us) {
  if (IsVirtual() && !VirtualScheduler::Active()) AdvanceFreeClockTo(deadline_us);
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

void SetHangPatienceForTesting(int real_seconds) {
  VirtualScheduler::Get().SetHangPatience(real_seconds);
}

void SetRunStopHook(void (*hook)()) { VirtualScheduler::Get().SetStopHook(hook); }

void NoteRunActivity() {
  if (VirtualScheduler::Active()) VirtualScheduler::Get().NoteActivity();
}

void NoteInputUntil(uint64_t time_us) { VirtualScheduler::Get().NoteInputUntil(time_us); }

void NoteLiveInput() { VirtualScheduler::Get().NoteLiveInput(); }

bool IsInputLeftToCome() { return VirtualScheduler::Get().InputLeftAfter(Clock::NowUs()); }

void NoteShownFrame(bool new_picture) {
  if (VirtualScheduler::Active()) VirtualScheduler::Get().NoteShownFrame(new_picture);
}

ScopedOutsideWait::ScopedOutsideWait(const char* what) : member_(VirtualScheduler::IsMember()) {
  if (member_) VirtualScheduler::Get().BeginOutsideWait(WaitLabel{what, nullptr, WaitKind::kObject});
}

ScopedOutsideWait::~ScopedOutsideWait() {
  if (member_) VirtualScheduler::Get().EndOutsideWait();
}

}  // namespace platform
