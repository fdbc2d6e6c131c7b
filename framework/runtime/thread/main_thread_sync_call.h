// The synchronous main-thread call: one request slot that another thread
// fills and the framework main loop serves once per pass, handing the result
// back to the waiting requester.
//
// The event flag "TovQelMainThreadSyncCall" carries the hand-over:
// - value 1: a request is pending (set by the requester after it stored the
//   function and argument);
// - value 2: the request has been served (set by the main loop after it
//   stored the result);
// - value 4: the slot is free. It is set at creation; a requester takes it
//   before it fills the slot and gives it back after it read the result, so
//   requesters on several threads take turns. The serving side never touches
//   it.
#pragma once

#include <atomic>
#include <cstdint>

namespace qel {

using MainThreadSyncFunction = int32_t (*)(uintptr_t argument);

class MainThreadSyncCall {
 public:
  static constexpr uint32_t kPending = 1;
  static constexpr uint32_t kServed = 2;
  static constexpr uint32_t kSlotFree = 4;

  MainThreadSyncCall();
  ~MainThreadSyncCall();
  MainThreadSyncCall(const MainThreadSyncCall&) = delete;
  MainThreadSyncCall& operator=(const MainThreadSyncCall&) = delete;

  // The process's slot, made by a static initialiser (or on first use) and
  // ended by an exit action.
  static MainThreadSyncCall& Get();

  // Serves a pending request on the calling (main-loop) thread. Answers the
  // platform's result of signalling the requester (0), or its negative
  // "not set" result when no request is pending, in which case nothing
  // changes.
  [[nodiscard]] int32_t Run();

  // The requesting side: places the call, waits until the main loop has run
  // it, and answers 0 with the call's result in `result` (may be null). Must
  // not be used from inside a call the main loop runs for the same slot. On
  // the thread that serves the slot, where waiting would never end, the call
  // runs at once. A null function answers kTovKernelErrorIllegalArg.
  [[nodiscard]] int32_t Call(MainThreadSyncFunction function, uintptr_t argument, int32_t* result);

  int32_t EventFlagId() const { return event_flag_id_; }

 private:
  int32_t event_flag_id_;
  MainThreadSyncFunction function_ = nullptr;
  uintptr_t argument_ = 0;
  int32_t result_ = 0;
  // The thread that last served the slot (0 before the first Run).
  std::atomic<int32_t> server_thread_{0};
};

}  // namespace qel
