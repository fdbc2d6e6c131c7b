// The process manager's keep-awake tick and no-suspend stretches. The host
// never suspends the program, so the calls only count what was asked.
#include <atomic>

#include "platform/kernel/tov_kernel.h"
#include "platform/processmgr/tov_processmgr.h"

namespace platform {
namespace {

std::atomic<int> g_guard_depth{0};
std::atomic<int> g_guard_enters{0};
std::atomic<int> g_keep_awake{0};
std::atomic<int32_t> g_enter_failure{0};
std::atomic<int32_t> g_leave_failure{0};

}  // namespace

int ProcessGuardDepth() { return g_guard_depth.load(); }
int ProcessGuardEnterCount() { return g_guard_enters.load(); }
int ProcessKeepAwakeCount() { return g_keep_awake.load(); }

void ResetProcessCountsForTesting() {
  g_guard_depth = 0;
  g_guard_enters = 0;
  g_keep_awake = 0;
  g_enter_failure = 0;
  g_leave_failure = 0;
}

void ProcessFailNextEnterGuard(int32_t code) { g_enter_failure = code; }
void ProcessFailNextLeaveGuard(int32_t code) { g_leave_failure = code; }

}  // namespace platform

int32_t tovProcessKeepAwake(int32_t kind) {
  ++platform::g_keep_awake;
  return 0;
}

int32_t tovProcessEnterGuard(int32_t a, int32_t b) {
  if (const int32_t failure = platform::g_enter_failure.exchange(0)) return failure;
  ++platform::g_guard_depth;
  ++platform::g_guard_enters;
  return 0;
}

int32_t tovProcessLeaveGuard(int32_t a) {
  if (const int32_t failure = platform::g_leave_failure.exchange(0)) return failure;
  int depth = platform::g_guard_depth.load();
  do {
    if (depth <= 0) {
      tovKernelPrintf("tovProcessLeaveGuard: no stretch to leave\n");
      return kTovProcessErrorNotEntered;
    }
  } while (!platform::g_guard_depth.compare_exchange_weak(depth, depth - 1));
  return 0;
}
