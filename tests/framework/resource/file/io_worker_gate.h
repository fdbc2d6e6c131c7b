// Holds the file manager's worker inside the first asynchronous request that
// starts, until Release(): that request stays "started" (it can no longer be
// cancelled) and every request queued behind it stays "not started".
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/iofile/iofile_testing.h"

namespace qel::testing {

class IoWorkerGate {
 public:
  IoWorkerGate() : state_(std::make_shared<State>()) {
    // The worker may still be inside the hook when the gate goes, so the hook
    // holds the state itself.
    platform::SetAsyncStartHookForTesting([state = state_](int32_t id) {
      std::unique_lock<std::mutex> lock(state->mutex);
      if (state->held) return;
      state->held = true;
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->released; });
    });
  }
  ~IoWorkerGate() {
    Release();
    platform::SetAsyncStartHookForTesting(nullptr);
  }
  IoWorkerGate(const IoWorkerGate&) = delete;
  IoWorkerGate& operator=(const IoWorkerGate&) = delete;

  void WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->held; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace qel::testing
