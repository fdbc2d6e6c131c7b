// The platform's condition variable: the threads of a mutex, semaphore,
// event flag, worker queue and the like wait on one, each under the object's
// own lock, until what they wait for holds; whoever changes it notifies.
//
// It waits as the clock says (clock.h): on the real clock as
// std::condition_variable does, deadlines in host time. A member of a
// scheduled virtual run waits through the scheduler, so a notify marks it
// ready at that moment and deadlines fall in virtual time. On the free
// virtual clock a timed wait that no notify ends within a short real moment
// moves the clock to its deadline. Any thread may notify.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/clock/clock.h"
#include "platform/clock/virtual_scheduler.h"
#include "platform/clock/wait_label.h"

namespace platform {

class WaitQueue {
 public:
  WaitQueue() = default;
  WaitQueue(const WaitQueue&) = delete;
  WaitQueue& operator=(const WaitQueue&) = delete;

  // Waits with `lock` held on entry and on return until done() holds, or
  // until the deadline on the platform clock (Clock::kNoDeadline: none) has
  // passed; answers done().
  template <typename Done>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, uint64_t deadline_us, const WaitLabel& label,
                 Done done) {
    while (!done()) {
      if (!WaitOnce(lock, deadline_us, label)) return done();
    }
    return true;
  }
  template <typename Done>
  bool WaitFor(std::unique_lock<std::mutex>& lock, uint64_t timeout_us, const WaitLabel& label,
               Done done) {
    return WaitUntil(lock, Clock::DeadlineAfter(timeout_us), label, done);
  }
  template <typename Done>
  void Wait(std::unique_lock<std::mutex>& lock, const WaitLabel& label, Done done) {
    (void)WaitUntil(lock, Clock::kNoDeadline, label, done);
  }

  // Wakes one waiter (at least), or all of them.
  void NotifyOne();
  void NotifyAll();

 private:
  // One wait: may return early; false once the deadline has passed.
  bool WaitOnce(std::unique_lock<std::mutex>& lock, uint64_t deadline_us, const WaitLabel& label);

  std::condition_variable host_;          // real clock, free virtual clock, threads of no run
  VirtualScheduler::WaitList members_;    // members of a scheduled run
};

}  // namespace platform
