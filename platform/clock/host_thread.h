// A thread of the platform's own (a service worker, the display queue, a
// kernel thread's host thread): a std::thread that takes part in a
// scheduled virtual run (clock.h) from its first instruction to its last,
// when its creator does, and that is joined through the platform's waits.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock/wait_queue.h"

namespace platform {

class HostThread {
 public:
  HostThread() = default;
  // Joins a thread that was started and neither joined nor detached.
  ~HostThread();
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  // Runs `body` on a new thread; throws std::system_error as std::thread
  // does when the host has none to give.
  void Start(std::string name, std::function<void()> body);
  bool Joinable() const { return thread_.joinable(); }
  // Waits until the body has returned and the thread has ended.
  void Join();
  void Detach();

 private:
  struct End {
    std::mutex mutex;
    WaitQueue queue;
    bool ended = false;  // the body returned
  };

  std::string name_;
  std::shared_ptr<End> end_;
  std::thread thread_;
};

}  // namespace platform
