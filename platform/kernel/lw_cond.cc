// Lightweight conditions bound to a lightweight mutex. Waiters queue in
// order; a signal hands the wake to the longest waiting one.
#include <list>
#include <memory>
#include <thread>

#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/lw_mutex_state.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

struct Waiter {
  bool signalled = false;
};

// Guarded by the bound mutex's guard, so that a wait can release the mutex
// and start waiting in one step.
struct LwCondState {
  LwMutexState* mutex = nullptr;  // holds one reference on it
  WaitQueue wake;
  std::list<Waiter*> waiters;
  std::string name;
  bool deleted = false;
  int32_t refs = 1;
};

LwCondState* CondOf(TovLwCondWork* work) { return LoadState<LwCondState>(work, kLwCondSalt); }

// Drops one reference on the condition, and with the condition's last one
// its reference on the mutex. Called with the mutex's guard held; the caller
// deletes what the flags name after letting go of it.
void UnrefCond(LwCondState* c, bool* free_cond, bool* free_mutex) {
  if (--c->refs == 0) {
    *free_cond = true;
    if (c->mutex->Unref()) *free_mutex = true;
  }
}

void FreeAfterUnlock(LwCondState* c, bool free_cond, bool free_mutex) {
  LwMutexState* m = c->mutex;
  if (free_cond) delete c;
  if (free_mutex) delete m;
}

int32_t Wait(LwCondState* c, uint32_t* timeout_us) {
  LwMutexState* m = c->mutex;
  const uintptr_t self = ThreadToken();
  int32_t held = 0;
  int32_t result = kTovKernelOk;
  {
    std::unique_lock<std::mutex> lock(m->guard);
    if (c->deleted) return kTovKernelErrorDeleted;
    if (m->deleted.load()) return kTovKernelErrorDeleted;
    if (m->owner.load(std::memory_order_relaxed) != self) {
      KernelLog("wait on condition \"%s\" without holding its mutex", c->name.c_str());
      return kTovKernelErrorNotOwner;
    }
    // Release the mutex completely, however often a recursive holder took
    // it; a signaller must take the guard after that, so it finds this
    // waiter queued.
    held = m->count;
    m->count = 0;
    m->owner.store(0, std::memory_order_relaxed);
    m->Release();

    Waiter me;
    c->waiters.push_back(&me);
    ++c->refs;
    const bool woken = WaitWithTimeout(c->wake, lock, timeout_us, {"a condition", c->name.c_str()},
                                       [c, &me] { return me.signalled || c->deleted; });
    if (!me.signalled) c->waiters.remove(&me);
    if (c->deleted && !me.signalled) {
      result = kTovKernelErrorDeleted;
    } else if (!woken) {
      result = kTovKernelErrorTimeout;
    }
    // Held across the re-acquire below, which runs without the guard.
    m->refs.fetch_add(1, std::memory_order_relaxed);
  }

  // Take the mutex back with the count it had.
  int32_t taken = kTovKernelOk;
  if (m->TryTake()) {
    m->owner.store(self, std::memory_order_relaxed);
    m->count = held;
  } else {
    taken = AcquireLwMutex(m, self, held, nullptr);
  }
  if (taken != kTovKernelOk) result = taken;

  bool free_cond = false;
  bool free_mutex = false;
  {
    std::lock_guard<std::mutex> lock(m->guard);
    UnrefCond(c, &free_cond, &free_mutex);
  }
  // At most one of the two references dropped here can be the mutex's last.
  if (m->Unref()) free_mutex = true;
  FreeAfterUnlock(c, free_cond, free_mutex);
  return result;
}

int32_t Signal(TovLwCondWork* work, bool all) {
  LwCondState* c = CondOf(work);
  if (c == nullptr) {
    KernelLog("signal of a condition that does not exist");
    return kTovKernelErrorIllegalId;
  }
  std::lock_guard<std::mutex> lock(c->mutex->guard);
  if (c->deleted) return kTovKernelErrorDeleted;
  while (!c->waiters.empty()) {
    c->waiters.front()->signalled = true;
    c->waiters.pop_front();
    if (!all) break;
  }
  // Every waiter checks its own mark.
  c->wake.NotifyAll();
  return kTovKernelOk;
}

}  // namespace
}  // namespace platform

using platform::KernelLog;
using platform::LwCondState;
using platform::LwMutexState;

int32_t tovKernelCreateLwCond(TovLwCondWork* work, const char* name, uint32_t attr,
                              TovLwMutexWork* mutex, const void* options) {
  if (work == nullptr) {
    KernelLog("tovKernelCreateLwCond: no work area");
    return kTovKernelErrorIllegalArg;
  }
  LwMutexState* m = platform::LoadState<LwMutexState>(mutex, platform::kLwMutexSalt);
  if (m == nullptr) {
    KernelLog("tovKernelCreateLwCond: \"%s\" bound to a mutex that does not exist",
              name != nullptr ? name : "");
    return kTovKernelErrorIllegalId;
  }
  auto state = std::make_unique<LwCondState>();
  state->name = name != nullptr ? name : "";
  state->mutex = m;
  {
    std::lock_guard<std::mutex> lock(m->guard);
    if (m->deleted.load()) return kTovKernelErrorDeleted;
    ++m->refs;
  }
  platform::StoreState(work, state.release(), platform::kLwCondSalt);
  return kTovKernelOk;
}

int32_t tovKernelWaitLwCond(TovLwCondWork* work, uint32_t* timeout_us) {
  LwCondState* c = platform::CondOf(work);
  if (c == nullptr) {
    KernelLog("wait on a condition that does not exist");
    return kTovKernelErrorIllegalId;
  }
  return platform::Wait(c, timeout_us);
}

int32_t tovKernelSignalLwCond(TovLwCondWork* work) { return platform::Signal(work, false); }

int32_t tovKernelSignalLwCondAll(TovLwCondWork* work) { return platform::Signal(work, true); }

int32_t tovKernelDeleteLwCond(TovLwCondWork* work) {
  LwCondState* c = platform::CondOf(work);
  if (c == nullptr) {
    KernelLog("delete of a condition that does not exist");
    return kTovKernelErrorIllegalId;
  }
  bool free_cond = false;
  bool free_mutex = false;
  {
    std::lock_guard<std::mutex> lock(c->mutex->guard);
    c->deleted = true;
    std::memset(work->opaque, 0, sizeof work->opaque);
    c->wake.NotifyAll();
    platform::UnrefCond(c, &free_cond, &free_mutex);
  }
  platform::FreeAfterUnlock(c, free_cond, free_mutex);
  return kTovKernelOk;
}
