// The framework thread: a platform thread that runs the object's Run
// operation, with a stop flag that run loops poll.
//
// Life: constructed (the platform thread is created at once, not started),
// started once, runs Run until it returns, is joined, and is destroyed. The
// owner joins before destroying it.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/runtime/thread/thread_options.h"

namespace qel {

class Thread {
 public:
  // With null options the process defaults apply (thread_options.h).
  Thread(int32_t priority, uint32_t stack_size, const char* name,
         const ThreadOptions* options = nullptr);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // The thread's work.
  virtual uint32_t Run() = 0;

  // 0 when started; kThreadAlreadyStarted for a second start; the
  // platform's negative code when creation or start failed.
  [[nodiscard]] int32_t Start();
  // Waits for the thread's end without limit.
  void Join();
  void RequestStop() { stop_requested_.store(true); }
  bool IsStopRequested() const { return stop_requested_.load(); }
  bool IsRunning() const { return running_.load(); }
  bool IsStarted() const { return started_.load(); }
  void ChangePriority(int32_t priority);
  // The platform thread id; negative when creation failed.
  int32_t Id() const { return id_; }

  // Replaces the process's default options.
  static void SetDefaultOptions(const ThreadOptions& options);

  // What the platform runs on the new thread: the argument block holds the
  // address of the Thread.
  [[nodiscard]] static int32_t EntryPoint(uint32_t arg_size, void* arg_block);

 private:
  int32_t id_;
  std::atomic<bool> started_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_requested_{false};
};

}  // namespace qel
