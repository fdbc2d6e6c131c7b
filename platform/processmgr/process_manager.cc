// The process manager's keep-awake tick and no-suspend stretches. The host
// never suspends the program, so the calls only count what was asked.
#include <atomic>
#include <optional>

#include "platform/kernel/tov_kernel.h"
#include "platform/processmgr/processmgr_testing.h"
#include "platform/processmgr/tov_processmgr.h"
#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_calls_testing.h"

namespace platform {
namespace {

// Stretches open now. tovProcessLeaveGuard never takes it below 0. g_guard_enters counts every
// successful enter and goes back to 0 only in the test reset, so two enters and one leave give
// depth 1 and enters 2.
std::atomic<int> g_guard_depth{0};
std::atomic<int> g_guard_enters{0};
std::atomic<int> g_keep_awake{0};

// A code of 0 arranges no failure.
void FailNext(UnitCall call, int32_t code) {
  // The second argument picks which call from now fails: 1 is the next one, 0 cancels.
  ArrangeUnitCallFault(call, code != 0 ? 1 : 0, code);
}

}  // namespace

int ProcessGuardDepth() { return g_guard_depth.load(); }
int ProcessGuardEnterCount() { return g_guard_enters.load(); }
int ProcessKeepAwakeCount() { return g_keep_awake.load(); }

void ResetProcessCountsForTesting() {
  g_guard_depth = 0;
  g_guard_enters = 0;
  g_keep_awake = 0;
  ClearArrangedUnitCallFaults("processmgr");
}

void ProcessFailNextEnterGuard(int32_t code) { FailNext(UnitCall::tovProcessEnterGuard, code); }
void ProcessFailNextLeaveGuard(int32_t code) { FailNext(UnitCall::tovProcessLeaveGuard, code); }

}  // namespace platform

using platform::UnitCall;
using platform::UnitCallFault;

int32_t tovProcessKeepAwake(int32_t kind) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovProcessKeepAwake)) {
    return *fault;
  }
  ++platform::g_keep_awake;
  return 0;
}

int32_t tovProcessEnterGuard(int32_t a, int32_t b) {
  // The fault is asked for before any counter moves, so a failed enter adds no depth and needs no
  // leave.
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovProcessEnterGuard)) {
    return *fault;
  }
  ++platform::g_guard_depth;
  ++platform::g_guard_enters;
  return 0;
}

int32_t tovProcessLeaveGuard(int32_t a) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovProcessLeaveGuard)) {
    return *fault;
  }
  int depth = platform::g_guard_depth.load();
  // The check and the decrement must act on the same value. When another thread changes the depth
  // in between, the exchange fails, reloads depth and the check runs again; with depth 1 and two
  // leaves at once, one gets 0 and the other kTovProcessErrorNotEntered.
  do {
    if (depth <= 0) {
      tovKernelPrintf("tovProcessLeaveGuard: no stretch to leave\n");
      return kTovProcessErrorNotEntered;
    }
  } while (!platform::g_guard_depth.compare_exchange_weak(depth, depth - 1));
  return 0;
}
