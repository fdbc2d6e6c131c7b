// The file manager's asynchronous requests: each request is queued for one
// worker thread of ours, which runs the requests in the order they were
// started. The caller's request area receives the 64-bit result when the
// request ends; the id stays valid until it is completed (or cancelled before
// it started).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/clock/wait_queue.h"
#include "platform/iofile/tov_iofile.h"

namespace platform {

class AsyncFileManager {
 public:
  // The manager of the process; it and its worker live as long as the process.
  static AsyncFileManager& Get();

  // Queues the work; answers the request id (> 0), or kTovIoErrorInvalid
  // without an area.
  [[nodiscard]] int32_t Start(std::function<int64_t()> work, TovIoRequestArea* area);
  // 0 once the request has ended (its result in *result); kTovIoErrorInvalid
  // for an unknown id.
  [[nodiscard]] int32_t Wait(int32_t id, int64_t* result);
  // As Wait, but answers 1 at once while the request is queued or running.
  [[nodiscard]] int32_t Poll(int32_t id, int64_t* result);
  // Releases an ended request's id; kTovIoErrorBusy while it has not ended.
  [[nodiscard]] int32_t Complete(int32_t id);
  // Drops a request that has not started (0, id released); kTovIoErrorBusy
  // once it has started.
  [[nodiscard]] int32_t Cancel(int32_t id);

  void SetStartHook(std::function<void(int32_t)> hook);

 private:
  enum class State { kQueued, kRunning, kDone };
  struct Request {
    std::function<int64_t()> work;
    TovIoRequestArea* area;  // borrowed: the caller keeps it until completion
    State state = State::kQueued;
    int64_t result = 0;
  };

  AsyncFileManager() = default;
  void EnsureWorkerLocked();
  void RunWorker();

  std::mutex mutex_;
  WaitQueue queued_;
  WaitQueue ended_;
  std::deque<int32_t> queue_;
  std::map<int32_t, std::shared_ptr<Request>> requests_;
  int32_t next_id_ = 1;
  bool worker_started_ = false;
  std::function<void(int32_t)> start_hook_;
};

}  // namespace platform
