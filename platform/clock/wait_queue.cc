/*
 * Puts a waiter to sleep either on the scheduler's member list or on the host's condition
 * variable, and has a notify reach both, since members and other threads may wait on one queue.
 */
#include "platform/clock/wait_queue.h"

#include <chrono>

namespace platform {
namespace {

// Lets go of the waiter's lock once the waiter is on the scheduler's list.
struct ReleaseLock final : VirtualScheduler::WaitPrepare {
  explicit ReleaseLock(std::unique_lock<std::mutex>& held) : lock(held) {}
  bool Prepare() override {
    lock.unlock();
    return true;
  }
  std::unique_lock<std::mutex>& lock;
};

}  // namespace

bool WaitQueue::WaitOnce(std::unique_lock<std::mutex>& lock, uint64_t deadline_us,
                         const WaitLabel& label) {
  const uint64_t now = Clock::NowUs();
  // An expired deadline ends the wait here, so the unsigned deadline_us - now below can't wrap.
  if (deadline_us != Clock::kNoDeadline && now >= deadline_us) return false;
  if (VirtualScheduler::IsMember()) {
    ReleaseLock release(lock);
    WaitLabel waits_for = label;
    // With the default label's kDelay, the quiet rule would take a time-out here for a delay the
    // thread chose.
    waits_for.kind = WaitKind::kObject;
    const VirtualScheduler::WaitEnd end =
        VirtualScheduler::Get().Wait(&members_, deadline_us, waits_for, release);
    // Prepare() let go of the lock, and WaitUntil calls done() again under it.
    lock.lock();
    return end != VirtualScheduler::WaitEnd::kTimedOut;
  }
  if (deadline_us == Clock::kNoDeadline) {
    host_.wait(lock);
    return true;
  }
  const std::chrono::microseconds host_us(Clock::HostWaitUs(deadline_us - now));
  if (host_.wait_for(lock, host_us) == std::cv_status::no_timeout) return true;
  Clock::HostWaitTimedOut(deadline_us);
  // A real reading may fall a microsecond short of the deadline.
  return !Clock::IsVirtual() && Clock::NowUs() < deadline_us;
}

void WaitQueue::NotifyOne() {
  host_.notify_one();
  // Members never sleep on host_, so they need their own wake-up.
  if (VirtualScheduler::Active()) VirtualScheduler::Get().WakeOne(members_);
}

void WaitQueue::NotifyAll() {
  host_.notify_all();
  if (VirtualScheduler::Active()) VirtualScheduler::Get().WakeAll(members_);
}

}  // namespace platform
