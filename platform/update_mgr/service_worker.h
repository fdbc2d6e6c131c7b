// The update service's worker thread: runs accepted requests one after the
// other, in the order they were posted, off the caller's thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "platform/clock/host_thread.h"
#include "platform/clock/wait_queue.h"

namespace platform {

class ServiceWorker {
 public:
  ServiceWorker() = default;
  // Runs what is still queued, then stops the thread.
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Queues a job; the thread starts with the first one.
  void Post(std::function<void()> job);
  // Waits until every job posted so far has run.
  void Drain();

 private:
  void Run();

  std::mutex mutex_;
  WaitQueue wake_;
  WaitQueue idle_;
  std::deque<std::function<void()>> jobs_;
  bool running_job_ = false;
  bool stopping_ = false;
  HostThread thread_;
};

}  // namespace platform
