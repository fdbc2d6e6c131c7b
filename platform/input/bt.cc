// The remote-control link stand-in: queues the feed's remote events for the
// registered callback and notifies it.
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_internal.h"
#include "platform/input/input_testing.h"
#include "platform/input/tov_bt.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/unit/unit_calls.h"

namespace platform {
namespace {

// A link holds this many unread events; a newer one replaces the oldest.
constexpr size_t kQueueLimit = 64;

// A callback_id of 0 means nobody is registered, so assigning a fresh BtState drops the
// registration, both masks and the unread events in one step.
struct BtState {
  int32_t callback_id = 0;
  uint32_t mask_a = 0;
  uint32_t mask_b = 0;
  std::deque<TovBtEvent> queue;
};

std::mutex g_bt_guard;
BtState g_bt;  // guarded by g_bt_guard

}  // namespace

void PumpRemoteEvents() {
  // Takes the due events out of the feed for good, whether or not a callback is registered, so
  // none of them waits for a later pump.
  const std::vector<RemoteInput> due = InputFeed::Get().TakeRemoteEvents(Clock::NowUs());
  if (due.empty()) return;
  int32_t callback_id;
  {
    std::lock_guard<std::mutex> lock(g_bt_guard);
    callback_id = g_bt.callback_id;
    if (callback_id == 0) return;  // nobody listens: the events are not heard
    for (const RemoteInput& input : due) {
      // With 64 unread, the 65th event pushes out the first, and the reader later gets the 2nd to
      // the 65th.
      if (g_bt.queue.size() == kQueueLimit) {
        InputLog("tovBt: event queue full, oldest event dropped");
        g_bt.queue.pop_front();
      }
      TovBtEvent event{};
      event.type = input.type;
      event.code = input.code;
      g_bt.queue.push_back(event);
    }
  }
  // Runs after the lock's scope has closed, so the kernel call is made without g_bt_guard held. It
  // passes the number of events this pump took, not the queue's length: 3 unread plus 2 new ones
  // give 2.
  if (const int32_t rc = tovThreadNotifyCallback(callback_id, static_cast<int32_t>(due.size()));
      rc < 0) {
    InputLog("tovBt: notifying callback %d failed: 0x%08X", callback_id,
             static_cast<uint32_t>(rc));
  }
}

void ResetBtState() {
  std::lock_guard<std::mutex> lock(g_bt_guard);
  g_bt = BtState();
}

int32_t BtCallbackForTesting(uint32_t* mask_a, uint32_t* mask_b) {
  std::lock_guard<std::mutex> lock(g_bt_guard);
  if (mask_a != nullptr) *mask_a = g_bt.mask_a;
  if (mask_b != nullptr) *mask_b = g_bt.mask_b;
  return g_bt.callback_id;
}

}  // namespace platform

using platform::UnitCall;
using platform::UnitCallFault;
using platform::g_bt;
using platform::g_bt_guard;

int32_t tovBtRegisterCallback(int32_t callback_id, uint32_t mask_a, uint32_t mask_b,
                              uint32_t reserved) {
  // What fell due before anyone listened is dropped now, not delivered late.
  platform::PumpInput();
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovBtRegisterCallback)) {
    return *fault;
  }
  // 0 marks the empty slot in BtState, so it can never be a registered id.
  if (callback_id <= 0) {
    platform::InputLog("%s: bad callback id %d", __func__, callback_id);
    return kTovBtErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_bt_guard);
  // There is one slot: even the same id is refused until tovBtUnregisterCallback or ResetBtState
  // frees it.
  if (g_bt.callback_id != 0) {
    platform::InputLog("%s: callback %d already registered", __func__, g_bt.callback_id);
    return kTovBtErrorAlreadyRegistered;
  }
  g_bt.callback_id = callback_id;
  g_bt.mask_a = mask_a;
  g_bt.mask_b = mask_b;
  return kTovBtOk;
}

int32_t tovBtUnregisterCallback() {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovBtUnregisterCallback)) {
    return *fault;
  }
  std::lock_guard<std::mutex> lock(g_bt_guard);
  if (g_bt.callback_id == 0) {
    platform::InputLog("%s: no callback registered", __func__);
    return kTovBtErrorNotRegistered;
  }
  g_bt = platform::BtState();
  return kTovBtOk;
}

int32_t tovBtReadEvent(TovBtEvent* events, int32_t max_events) {
  // Must come before the lock below, since PumpRemoteEvents takes g_bt_guard itself and a
  // std::mutex cannot be locked twice by one thread.
  platform::PumpInput();
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovBtReadEvent)) return *fault;
  if (events == nullptr || max_events < 1) {
    platform::InputLog("%s: no room for an event", __func__);
    return kTovBtErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_bt_guard);
  int32_t count = 0;
  // With 3 events queued, room for 2 returns 2 and leaves one; room for 10 returns 3. An empty
  // queue returns 0, which is not an error.
  while (count < max_events && !g_bt.queue.empty()) {
    events[count++] = g_bt.queue.front();
    g_bt.queue.pop_front();
  }
  return count;
}
