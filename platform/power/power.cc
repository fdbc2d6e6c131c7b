// Power callbacks and levels. The host never changes power state by itself;
// events come only from tests.
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/tov_kernel.h"
#include "platform/power/power_testing.h"
#include "platform/power/tov_power.h"
#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_calls_testing.h"

namespace platform {
namespace {

struct PowerState {
  std::mutex mutex;
  std::vector<int32_t> callbacks;
  std::vector<std::string> calls;
  std::pair<int32_t, int32_t> levels{0, 0};
};

PowerState& State() {
  static PowerState* const state = new PowerState();
  return *state;
}

}  // namespace

std::vector<std::string> PowerCallsForTesting() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().calls;
}

std::vector<int32_t> PowerCallbacksForTesting() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().callbacks;
}

std::pair<int32_t, int32_t> PowerLevelsForTesting() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().levels;
}

int PostPowerEventForTesting(uint32_t event) {
  const std::vector<int32_t> callbacks = PowerCallbacksForTesting();
  int posted = 0;
  for (int32_t id : callbacks) {
    if (tovThreadNotifyCallback(id, static_cast<int32_t>(event)) == 0) ++posted;
  }
  return posted;
}

void ResetPowerForTesting() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().callbacks.clear();
    State().calls.clear();
    State().levels = {0, 0};
  }
  ClearArrangedUnitCallFaults("power");
}

}  // namespace platform

using platform::State;
using platform::UnitCall;
using platform::UnitCallFault;

int32_t tovPowerRegisterCallback(int32_t callback_id) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovPowerRegisterCallback)) {
    return *fault;
  }
  if (callback_id < 0) return kTovPowerErrorInvalidId;
  std::lock_guard<std::mutex> lock(State().mutex);
  std::vector<int32_t>& callbacks = State().callbacks;
  if (std::find(callbacks.begin(), callbacks.end(), callback_id) != callbacks.end()) {
    return kTovPowerErrorAlreadyRegistered;
  }
  callbacks.push_back(callback_id);
  State().calls.push_back("tovPowerRegisterCallback " + std::to_string(callback_id));
  return 0;
}

int32_t tovPowerUnregisterCallback(int32_t callback_id) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovPowerUnregisterCallback)) {
    return *fault;
  }
  std::lock_guard<std::mutex> lock(State().mutex);
  std::vector<int32_t>& callbacks = State().callbacks;
  const auto it = std::find(callbacks.begin(), callbacks.end(), callback_id);
  if (it == callbacks.end()) return kTovPowerErrorNotRegistered;
  callbacks.erase(it);
  State().calls.push_back("tovPowerUnregisterCallback " + std::to_string(callback_id));
  return 0;
}

int32_t tovPowerSetLevels(int32_t first, int32_t second) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovPowerSetLevels)) {
    return *fault;
  }
  std::lock_guard<std::mutex> lock(State().mutex);
  State().levels = {first, second};
  State().calls.push_back("tovPowerSetLevels " + std::to_string(first) + " " +
                          std::to_string(second));
  return 0;
}
