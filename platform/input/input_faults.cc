// Arranged failures of the input stand-ins' calls, the shared log line and
// the pump that every input call runs first.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_internal.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/unit/unit_calls_testing.h"

namespace platform {
namespace {

constexpr const char* kInputStandIn = "input";

std::atomic<InputSourcePoll> g_source_poll{nullptr};

}  // namespace

void InputLog(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  tovKernelPrintf("TovInput: %s\n", line);
}

void FailInputCall(const char* call, int32_t nth, int32_t code, int32_t times) {
  // A shape that arranges nothing leaves what was arranged before.
  if (call == nullptr || nth < 1 || times == 0 || times < -1) return;
  // A name that no stand-in answers would never be called: nothing to arrange.
  if (const std::optional<UnitCall> found = FindUnitCall(call)) {
    ArrangeUnitCallFault(*found, nth, code, times);
  }
}

void ClearInputFaults() { ResetInputFaults(); }

void ResetInputFaults() { ClearArrangedUnitCallFaults(kInputStandIn); }

void ResetInputForTesting() {
  SetInputSourcePoll(nullptr);
  InputFeed::Get().Clear();
  ResetInputFaults();
  ResetCtrlState();
  ResetTouchState();
  ResetMotionState();
  ResetBtState();
}

void SetInputSourcePoll(InputSourcePoll poll) {
  // A live source may bring input at any time: a scheduled run never counts
  // as one that can no longer change (clock.h).
  if (poll != nullptr) NoteLiveInput();
  g_source_poll.store(poll);
}

bool InputMayStillCome() {
  (void)InputFeed::Get();
  return IsInputLeftToCome();
}

void PumpInput() {
  if (InputSourcePoll poll = g_source_poll.load()) poll();
  PumpRemoteEvents();
}

}  // namespace platform
