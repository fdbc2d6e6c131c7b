// Arranged failures of the input stand-ins' calls, the shared log line and
// the pump that every input call runs first.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/input/input_feed.h"
#include "platform/input/input_internal.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

struct Fault {
  int64_t calls_before = 0;  // calls still to pass before the first failure
  int32_t times = 0;         // failures left; -1 for ever
  int32_t code = 0;
};

std::mutex& FaultGuard() {
  static std::mutex* const guard = new std::mutex();
  return *guard;
}

std::atomic<InputSourcePoll> g_source_poll{nullptr};

std::map<std::string, Fault>& Faults() {
  static auto* const faults = new std::map<std::string, Fault>();
  return *faults;
}

}  // namespace

void InputLog(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  tovKernelPrintf("TovInput: %s\n", line);
}

bool InputFaultHits(const char* call, int32_t* code) {
  std::lock_guard<std::mutex> lock(FaultGuard());
  auto found = Faults().find(call);
  if (found == Faults().end()) return false;
  Fault& fault = found->second;
  if (fault.calls_before > 0) {
    --fault.calls_before;
    return false;
  }
  *code = fault.code;
  if (fault.times > 0 && --fault.times == 0) Faults().erase(found);
  return true;
}

void FailInputCall(const char* call, int32_t nth, int32_t code, int32_t times) {
  if (call == nullptr || nth < 1 || times == 0 || times < -1) return;
  std::lock_guard<std::mutex> lock(FaultGuard());
  Faults()[call] = Fault{nth - 1, times, code};
}

void ClearInputFaults() { ResetInputFaults(); }

void ResetInputFaults() {
  std::lock_guard<std::mutex> lock(FaultGuard());
  Faults().clear();
}

void ResetInputForTesting() {
  SetInputSourcePoll(nullptr);
  InputFeed::Get().Clear();
  ResetInputFaults();
  ResetCtrlState();
  ResetTouchState();
  ResetMotionState();
  ResetBtState();
}

void SetInputSourcePoll(InputSourcePoll poll) { g_source_poll.store(poll); }

void PumpInput() {
  if (InputSourcePoll poll = g_source_poll.load()) poll();
  PumpRemoteEvents();
}

}  // namespace platform
