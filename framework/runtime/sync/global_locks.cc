#include "framework/runtime/sync/global_locks.h"

#include <cstdlib>
#include <new>

namespace qel {
namespace {

// A lock in static storage: the exit action ends the lock, not the memory,
// so a thread that still reaches it during exit finds a deleted platform
// object instead of freed memory.
template <const char* kName>
class GlobalLock {
 public:
  static RecursiveMutex& Get() {
    static RecursiveMutex* const lock = Create();
    return *lock;
  }

 private:
  static RecursiveMutex* Create() {
    auto* lock = new (storage_) RecursiveMutex(kName);
    std::atexit(&Destroy);
    return lock;
  }
  static void Destroy() { std::launder(reinterpret_cast<RecursiveMutex*>(storage_))->~RecursiveMutex(); }

  alignas(RecursiveMutex) static inline unsigned char storage_[sizeof(RecursiveMutex)];
};

constexpr char kMainThreadLockName[] = "TovQelMainThread";
constexpr char kCallListListenerMutexName[] = "TovQelCallListListenerMutex";

struct GlobalLocksInitialiser {
  GlobalLocksInitialiser() {
    (void)MainThreadLock();
    (void)CallListListenerMutex();
  }
};
GlobalLocksInitialiser g_global_locks_initialiser;

}  // namespace

RecursiveMutex& MainThreadLock() { return GlobalLock<kMainThreadLockName>::Get(); }

RecursiveMutex& CallListListenerMutex() { return GlobalLock<kCallListListenerMutexName>::Get(); }

}  // namespace qel
