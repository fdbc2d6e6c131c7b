// Helpers shared by the kernel stand-in's sources. Internal to the kernel.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/clock/clock.h"
#include "platform/clock/wait_queue.h"

namespace platform {

// One line on the debug print, prefixed "tovKernel: ", for a call refused
// because of what its caller passed.
void KernelLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Waits on `queue` until done() holds: without limit when timeout_us is
// null, otherwise for at most *timeout_us on the platform clock. On return
// *timeout_us holds the time that was left (0 after a time-out). Answers
// done().
template <typename Pred>
bool WaitWithTimeout(WaitQueue& queue, std::unique_lock<std::mutex>& lock, uint32_t* timeout_us,
                     const WaitLabel& label, Pred done) {
  if (timeout_us == nullptr) {
    queue.Wait(lock, label, done);
    return true;
  }
  const uint64_t start = Clock::NowUs();
  const bool ok = queue.WaitUntil(lock, start + *timeout_us, label, done);
  const uint64_t spent = Clock::NowUs() - start;
  *timeout_us = (!ok || spent >= *timeout_us) ? 0 : static_cast<uint32_t>(*timeout_us - spent);
  return ok;
}

// An object threads wait on: a semaphore or an event flag. Deleting it
// wakes every waiter, which then answers kTovKernelErrorDeleted.
struct WaitableObject {
  std::mutex guard;
  WaitQueue changed;
  std::string name;
  bool deleted = false;  // guarded by guard

  void MarkDeleted() {
    std::lock_guard<std::mutex> lock(guard);
    deleted = true;
    changed.NotifyAll();
  }
};

// A creation failure arranged by a test (kernel_testing.h): the nth creation
// from the arrangement answers the code and creates nothing.
class ArrangedCreationFault {
 public:
  // nth 1 is the next creation; 0 (or below) cancels.
  void Arrange(int nth, int32_t code) {
    std::lock_guard<std::mutex> lock(guard_);
    countdown_ = nth > 0 ? nth : 0;
    code_ = code;
  }
  // The arranged code when this creation must fail, else 0.
  int32_t Take() {
    std::lock_guard<std::mutex> lock(guard_);
    if (countdown_ == 0 || --countdown_ != 0) return 0;
    return code_;
  }

 private:
  std::mutex guard_;
  int countdown_ = 0;  // 0: none arranged
  int32_t code_ = 0;
};

}  // namespace platform
