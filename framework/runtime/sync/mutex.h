// Named locks over the platform's lightweight mutexes.
#pragma once

#include <cstdint>

#include "platform/kernel/tov_kernel.h"

namespace qel {

// Flag bit 0 of the constructors creates the platform object without the
// framework's attribute bits.
inline constexpr uint32_t kLockPlainAttributes = 0x1;

// Not recursive: a thread must not lock a Mutex it already holds.
class Mutex {
 public:
  explicit Mutex(const char* name, uint32_t flags = 0);
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  void Unlock();

  TovLwMutexWork* Work() { return &work_; }

 private:
  TovLwMutexWork work_;
};

// May be re-locked by its holder; unlock as often as locked.
class RecursiveMutex {
 public:
  explicit RecursiveMutex(const char* name, uint32_t flags = 0);
  ~RecursiveMutex();
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void Lock();
  void Unlock();

  TovLwMutexWork* Work() { return &work_; }

 private:
  TovLwMutexWork work_;
};

// Holds a lock for a scope.
template <typename Lockable>
class ScopedLock {
 public:
  explicit ScopedLock(Lockable& lock) : lock_(lock) { lock_.Lock(); }
  ~ScopedLock() { lock_.Unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  Lockable& lock_;
};

}  // namespace qel
