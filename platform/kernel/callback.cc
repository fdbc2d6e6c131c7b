// Per-thread callbacks: notifications from any thread queue up and run on
// the thread that created the callback, when that thread asks for them.
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/object_table.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

struct Notification {
  uint64_t sequence;  // order across all callbacks
  int32_t arg;
};

struct Callback {
  std::string name;
  uint32_t attr = 0;
  TovCallbackFunction function = nullptr;
  void* common = nullptr;
  int32_t owner = 0;  // id of the creating thread
  bool deleted = false;
  std::deque<Notification> pending;  // guarded by CallbackGuard()
};

ObjectTable<Callback>& Table() { return ProcessTable<Callback>(); }

// One lock for every callback's queue: notifications are rare and short.
std::mutex& CallbackGuard() {
  static std::mutex* const guard = new std::mutex();
  return *guard;
}

uint64_t g_next_sequence = 1;  // guarded by CallbackGuard()

struct Due {
  uint64_t sequence;
  int32_t id;
  int32_t arg;
  std::shared_ptr<Callback> callback;
};

}  // namespace
}  // namespace platform

using platform::KernelLog;

int32_t tovThreadCreateCallback(const char* name, uint32_t attr, TovCallbackFunction function,
                                void* common) {
  if (function == nullptr) {
    KernelLog("tovThreadCreateCallback: \"%s\" without a function", name != nullptr ? name : "");
    return kTovKernelErrorIllegalArg;
  }
  auto callback = std::make_shared<platform::Callback>();
  callback->name = name != nullptr ? name : "";
  callback->attr = attr;
  callback->function = function;
  callback->common = common;
  callback->owner = tovThreadGetId();
  const int32_t id = platform::Table().Add(std::move(callback));
  return id > 0 ? id : kTovKernelErrorNoMemory;
}

int32_t tovThreadDeleteCallback(int32_t callback_id) {
  const auto callback = platform::Table().RemoveFor("tovThreadDeleteCallback", callback_id);
  if (callback == nullptr) return kTovKernelErrorIllegalId;
  std::lock_guard<std::mutex> lock(platform::CallbackGuard());
  callback->deleted = true;
  callback->pending.clear();
  return kTovKernelOk;
}

int32_t tovThreadNotifyCallback(int32_t callback_id, int32_t notify_arg) {
  const auto callback = platform::Table().FindFor("tovThreadNotifyCallback", callback_id);
  if (callback == nullptr) return kTovKernelErrorIllegalId;
  std::lock_guard<std::mutex> lock(platform::CallbackGuard());
  if (callback->deleted) return kTovKernelErrorIllegalId;
  callback->pending.push_back({platform::g_next_sequence++, notify_arg});
  return kTovKernelOk;
}

int32_t tovThreadQueryD() {
  const int32_t self = tovThreadGetId();
  // Take every notification queued so far for this thread's callbacks; ones
  // that arrive while they run wait for the next call, so a callback that
  // notifies itself cannot keep this call going.
  std::vector<platform::Due> due;
  {
    const auto callbacks = platform::Table().Snapshot();
    std::lock_guard<std::mutex> lock(platform::CallbackGuard());
    for (const auto& [id, callback] : callbacks) {
      if (callback->owner != self) continue;
      for (const platform::Notification& n : callback->pending) {
        due.push_back({n.sequence, id, n.arg, callback});
      }
      callback->pending.clear();
    }
  }
  std::sort(due.begin(), due.end(),
            [](const platform::Due& a, const platform::Due& b) { return a.sequence < b.sequence; });
  int32_t ran = 0;
  for (const platform::Due& d : due) {
    {
      // A callback deleted by an earlier one in this batch drops the rest.
      std::lock_guard<std::mutex> lock(platform::CallbackGuard());
      if (d.callback->deleted) continue;
    }
    d.callback->function(d.id, 1, d.arg, d.callback->common);
    ++ran;
  }
  return ran;
}
