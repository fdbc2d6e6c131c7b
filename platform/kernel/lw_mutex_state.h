// What the kernel keeps for a lightweight mutex and its conditions; the
// caller's work area holds a pointer to it. Internal to the kernel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// The state lives as long as anything refers to it: the work area (until
// delete), each thread blocked on it, and each condition bound to it. The
// last reference to go frees it, so a delete while threads wait wakes them
// with kTovKernelErrorDeleted instead of leaving them on freed memory.
//
// Taking a free mutex and letting go of one nobody waits for are one atomic
// exchange each; guard and freed only come in when threads have to wait.
struct LwMutexState {
  std::mutex guard;               // guards refs, deleted's waiters and the bound conditions
  std::condition_variable freed;  // signalled when the mutex becomes free
  std::string name;
  bool recursive = false;
  std::atomic<bool> deleted{false};
  std::atomic<uintptr_t> owner{0};  // the holder's thread token; 0: nobody holds it
  int32_t count = 0;                // lock count of the owner (the owner's own field)
  std::atomic<int32_t> waiting{0};  // threads blocked on freed
  int32_t refs = 1;

  // Drops one reference; answers true when the caller must delete the state
  // (after letting go of guard).
  bool Unref() { return --refs == 0; }

  // Takes the mutex when nobody holds it.
  bool TryTake(uintptr_t self) {
    uintptr_t expected = 0;
    return owner.compare_exchange_strong(expected, self);
  }

  // Lets go of the mutex and wakes one waiter when there is one. The store
  // and the load are sequentially consistent: a thread that counted itself
  // as waiting either sees the mutex free or is woken.
  void Release() {
    owner.store(0);
    if (waiting.load() > 0) {
      std::lock_guard<std::mutex> lock(guard);
      freed.notify_one();
    }
  }
};

// A token for the calling thread, unique among live threads.
inline uintptr_t ThreadToken() {
  static thread_local const char token = 0;
  return reinterpret_cast<uintptr_t>(&token);
}

// A work area of either kind holds the state's address and a check word
// derived from it, so that a work area never created (or already deleted)
// is told apart from a live one.
template <typename Work, typename State>
void StoreState(Work* work, State* state, uint32_t salt) {
  std::memset(work->opaque, 0, sizeof work->opaque);
  const uintptr_t address = reinterpret_cast<uintptr_t>(state);
  const uint32_t check = static_cast<uint32_t>(address ^ (address >> 32)) ^ salt;
  std::memcpy(work->opaque, &address, sizeof address);
  std::memcpy(work->opaque + sizeof address, &check, sizeof check);
}

template <typename State, typename Work>
State* LoadState(const Work* work, uint32_t salt) {
  if (work == nullptr) return nullptr;
  uintptr_t address = 0;
  uint32_t check = 0;
  std::memcpy(&address, work->opaque, sizeof address);
  std::memcpy(&check, work->opaque + sizeof address, sizeof check);
  if (address == 0) return nullptr;
  if ((static_cast<uint32_t>(address ^ (address >> 32)) ^ salt) != check) return nullptr;
  return reinterpret_cast<State*>(address);
}

inline constexpr uint32_t kLwMutexSalt = 0x4C774D78;  // "LwMx"
inline constexpr uint32_t kLwCondSalt = 0x4C77436E;   // "LwCn"

}  // namespace platform
