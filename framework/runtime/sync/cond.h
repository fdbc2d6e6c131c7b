// A condition variable bound to a Mutex.
#pragma once

#include <cstdint>

#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

class Cond {
 public:
  // Flag bit 0 (kLockPlainAttributes) creates the platform object without
  // the framework's attribute bits.
  Cond(Mutex* mutex, const char* name, uint32_t flags = 0);
  ~Cond();
  Cond(const Cond&) = delete;
  Cond& operator=(const Cond&) = delete;

  // The caller holds the bound mutex; it is released while waiting and held
  // again on return. A time-out of 0 or less waits without limit. Answers
  // true exactly when the wait timed out; a waiter may also return without
  // a signal, so callers re-check their condition.
  bool Wait(int32_t timeout_ms);
  void Signal();
  void SignalAll();

 private:
  Mutex* mutex_;
  TovLwCondWork work_;
};

}  // namespace qel
