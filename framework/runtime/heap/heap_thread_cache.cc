/*
 * Lets a thread allocate without the heap's lock from runs, large blocks taken out of the shared
 * HeapCore. Each run has a HeapCore of its own and belongs to one thread's HeapThreadSlots; a
 * table indexed by address slot leads from a block to its run. A block freed by another thread is
 * claimed and pushed on the owner's remote list, for the owner to free. Entering sets busy and
 * then reads draining_, a drain does the reverse, so a drain dissolves a thread's runs only while
 * that thread is outside. Locks nest in the order list guard, drain mutex, heap lock.
 */
#include "framework/runtime/heap/heap_thread_cache.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "framework/runtime/heap/heap_core.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {

namespace {

// The list of every thread's heap, and its guard. Never destroyed, so that
// threads ending during the process's exit find them.
std::mutex& ListGuard() {
  static std::mutex* const guard = new std::mutex();
  return *guard;
}
// Records are added at the head and never unlinked or deleted, which is why DrainAll can walk the
// list without the guard.
std::atomic<HeapThreadSlots*> g_first{nullptr};

// The one cache of the process: a thread has a single slots pointer, and a record names a single
// cache.
std::atomic<HeapThreadCache*> g_only{nullptr};

// Its destructor runs when the thread ends; made on a thread's first use.
struct ThreadEnd {
  bool armed = false;
  ~ThreadEnd() {
    if (armed) HeapThreadCache::ReleaseThread();
  }
};
thread_local ThreadEnd t_end;

// Allocations a thread makes on the heap's locked path after it found no
// room for a new run, before it tries again.
constexpr uint32_t kRunBackoff = 64;

// The kernel wants a process registered before it uses the private expedited barrier. On false,
// both sides of the drain handshake use full barriers of their own.
bool RegisterMembarrier() {
  const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// The link overwrites the first bytes of the block's contents, so only a block already claimed for
// freeing may be linked.
void*& NextOf(void* block) { return *static_cast<void**>(block); }

}  // namespace

constinit thread_local HeapThreadSlots* t_heap_thread_slots = nullptr;

HeapThreadCache::HeapThreadCache(HeapCore* core, HeapLock* lock, uint32_t owner)
    : core_(core),
      lock_(lock),
      owner_(owner),
      bounds_(core->GetBounds()),
      lo_(reinterpret_cast<uintptr_t>(bounds_.base)),
      hi_(lo_ + bounds_.end),
      first_slot_(lo_ >> kSlotShift) {}

HeapThreadCache* HeapThreadCache::Create(HeapCore* core, HeapLock* lock, uint32_t owner) {
  const HeapCore::Bounds bounds = core->GetBounds();
  // Runs may hold a quarter of the heap per thread; a heap whose quarter is less than one first
  // run gets no cache.
  if (bounds.end / 4 < kFirstRunSize) return nullptr;
  auto* cache = new (std::nothrow) HeapThreadCache(core, lock, owner);
  if (cache == nullptr) return nullptr;
  // hi_ is exclusive, hence the minus 1. If kSlotShift were 16, a heap from 0x18000 to 0x38000
  // would touch slots 1 to 3 and need 3 entries.
  const uintptr_t slots = ((cache->hi_ - 1) >> kSlotShift) - cache->first_slot_ + 1;
  cache->table_.reset(new (std::nothrow) std::atomic<HeapThreadRun*>[slots]);
  HeapThreadCache* expected = nullptr;
  // While another cache lives this exchange fails, and the destructor then skips the records
  // because g_only is not this cache.
  if (cache->table_ == nullptr || !g_only.compare_exchange_strong(expected, cache)) {
    delete cache;
    return nullptr;
  }
  for (uintptr_t i = 0; i < slots; ++i) cache->table_[i].store(nullptr, std::memory_order_relaxed);
  cache->thread_budget_ = bounds.end / 4;
  cache->asymmetric_ = RegisterMembarrier();
  return cache;
}

HeapThreadCache::~HeapThreadCache() {
  if (g_only.load() == this) {
    std::lock_guard<std::mutex> list(ListGuard());
    std::lock_guard<std::mutex> drain(drain_mutex_);
    draining_.store(1);
    DrainBarrier();
    for (HeapThreadSlots* s = g_first.load(); s != nullptr; s = s->next.load()) {
      while (s->busy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
      if (s->cache.load(std::memory_order_relaxed) != this) continue;
      // The runs are forgotten, not given back to the core; the record itself stays listed with
      // its owner pointer intact.
      for (HeapThreadRun& run : s->runs) run = HeapThreadRun{s};
      s->current = nullptr;
      s->remote.store(nullptr, std::memory_order_relaxed);
      s->cache.store(nullptr, std::memory_order_relaxed);
    }
    g_only.store(nullptr);
  }
}

// Orders the store to draining_ before the reads of busy. The membarrier call imposes a full
// barrier on the process's running threads, so that entering can do without one.
void HeapThreadCache::DrainBarrier() const {
  if (asymmetric_) {
    (void)syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  } else {
    // ThreadSanitizer does not model fences and gcc warns of it; its runs
    // take the membarrier branch on any kernel that has the call.
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
    std::atomic_thread_fence(std::memory_order_seq_cst);
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
}

HeapThreadSlots* HeapThreadCache::Adopt() {
  HeapThreadSlots* slots = nullptr;
  {
    std::lock_guard<std::mutex> guard(ListGuard());
    for (HeapThreadSlots* s = g_first.load(); s != nullptr; s = s->next.load()) {
      // Records of ended threads are reused first, so the list grows only when all of them are
      // owned.
      if (!s->owned) {
        slots = s;
        break;
      }
    }
    if (slots == nullptr) {
      slots = new (std::nothrow) HeapThreadSlots();
      if (slots == nullptr) return nullptr;
      for (HeapThreadRun& run : slots->runs) run.owner = slots;
      slots->next.store(g_first.load());
      g_first.store(slots);
    }
    slots->owned = true;
    // A new thread must not inherit the wait left by the record's former owner.
    slots->backoff = 0;
    slots->cache.store(this, std::memory_order_relaxed);
  }
  t_heap_thread_slots = slots;
  // Touching t_end here is also what registers its destructor for this thread.
  t_end.armed = true;
  return slots;
}

// Null means the thread can't use its runs now: it is ending, no record could be made, the record
// serves a different cache or none, or a drain is on and the caller won't wait.
HeapThreadSlots* HeapThreadCache::EnterSlow(HeapThreadSlots* slots, bool wait) {
  if (slots == nullptr) {
    slots = Adopt();
    if (slots == nullptr) return nullptr;
  } else if (slots == HeapThreadCache::Gone()) {
    return nullptr;
  } else {
    // Entered already: let go, and look again below.
    Leave(slots);
  }
  for (;;) {
    if (asymmetric_) {
      slots->busy.store(1, std::memory_order_relaxed);
      // Restrains the compiler only; the processor's ordering comes from the drain's membarrier.
      // Either this thread sees draining_ set or the drain sees busy set.
      std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
      slots->busy.exchange(1, std::memory_order_seq_cst);
    }
    if (draining_.load(std::memory_order_seq_cst) == 0) break;
    // busy must drop before the wait below, or the drain would spin on it while this thread waits
    // for the drain's mutex.
    slots->busy.store(0, std::memory_order_release);
    if (!wait) return nullptr;
    // The drain holds its mutex for its whole length.
    std::lock_guard<std::mutex> drain(drain_mutex_);
  }
  if (slots->cache.load(std::memory_order_relaxed) != this) {
    Leave(slots);
    return nullptr;
  }
  if (slots->remote.load(std::memory_order_relaxed) != nullptr) TakeRemote(slots);
  return slots;
}



// Each new run is twice the largest held, up to the cap, then halved until it fits the budget.
// With F the first size, runs of F and 2F and a budget of 6F, 4F is wanted; 3F + 4F is too much,
// so 2F is taken.
HeapThreadRun* HeapThreadCache::TakeRun(HeapThreadSlots* slots) {
  HeapThreadRun* run = nullptr;
  uint32_t held = 0;
  uint32_t largest = 0;
  for (HeapThreadRun& r : slots->runs) {
    if (r.core == nullptr) {
      if (run == nullptr) run = &r;
    } else {
      held += r.size;
      largest = std::max(largest, r.size);
    }
  }
  if (run == nullptr) return nullptr;
  uint32_t size = largest == 0 ? kFirstRunSize : std::min(2 * largest, kLargestRunSize);
  while (size > kFirstRunSize && held + size > thread_budget_) size /= 2;
  if (held + size > thread_budget_) return nullptr;
  void* block;
  {
    // The lock covers only the carving; until the table names the run, no other thread can find
    // it.
    ScopedLock<HeapLock> lock(*lock_);
    block = core_->TakeRun(size, kSlotSize);
  }
  if (block == nullptr) return nullptr;
  // The run's own core spans the run's first `size` bytes, so that its
  // blocks lie in the run's slots.
  run->core = HeapCore::Create(block, size - HeapCore::kChunkOverhead);
  run->block = static_cast<char*>(block);
  run->size = size;
  run->refused = HeapThreadRun::kNothingRefused;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) >> kSlotShift) - first_slot_;
  for (uintptr_t i = 0; i < size / kSlotSize; ++i) {
    // Stored with release after the run's fields are set, so a thread that reads the entry with
    // acquire sees them filled in.
    table_[first + i].store(run, std::memory_order_release);
  }
  return run;
}

// The caller holds the heap's lock. A null core afterwards marks the entry as free for TakeRun.
void HeapThreadCache::Dissolve(HeapThreadRun* run) {
  // Out of the table under the lock: a free that finds no run for its block
  // takes the lock, and so finds the block a block of the core.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(run->block) >> kSlotShift) - first_slot_;
  for (uintptr_t i = 0; i < run->size / kSlotSize; ++i) {
    table_[first + i].store(nullptr, std::memory_order_release);
  }
  core_->AbsorbRun(run->block);
  run->core = nullptr;
  run->block = nullptr;
  run->size = 0;
}

void HeapThreadCache::GiveBack(HeapThreadRun* run) {
  ScopedLock<HeapLock> lock(*lock_);
  Dissolve(run);
}

void* HeapThreadCache::AllocSlow(HeapThreadSlots* slots, uint64_t bytes) {
  const uint32_t nb = HeapCore::ChunkSizeFor(bytes);
  // refused is the smallest chunk size the run has turned down: after 96 and then 64 fail,
  // anything of 64 or more skips the run until refused is reset.
  if (HeapThreadRun* current = slots->current; current != nullptr && nb < current->refused) {
    current->refused = nb;
  }
  // The other runs, the one with the most room first.
  for (;;) {
    HeapThreadRun* best = nullptr;
    // Starting at nb - 1 leaves out runs with fewer than nb bytes free.
    uint32_t best_free = nb - 1;
    for (HeapThreadRun& r : slots->runs) {
      HeapThreadRun* run = &r;
      if (run->core == nullptr || nb >= run->refused) continue;
      const uint32_t free = run->core->FreeBytes();
      if (free > best_free) {
        best = run;
        best_free = free;
      }
    }
    if (best == nullptr) break;
    if (void* block = best->core->TryMalloc(bytes, owner_)) {
      slots->current = best;
      return block;
    }
    // Free bytes may lie in pieces too small for the request. Noting the refusal excludes this run
    // from the next pass, which is what ends the loop.
    best->refused = nb;
  }
  // After a failed TakeRun the next 64 calls that get this far return null at once, and the 65th
  // tries again.
  if (slots->backoff != 0) {
    --slots->backoff;
    return nullptr;
  }
  HeapThreadRun* run = TakeRun(slots);
  if (run == nullptr) {
    slots->backoff = kRunBackoff;
    return nullptr;
  }
  slots->current = run;
  return run->core->TryMalloc(bytes, owner_);
}

HeapThreadCache::Route HeapThreadCache::FreeRemote(HeapThreadRun* run, void* block) {
  // Another thread's run: claimed here, freed there.
  uint32_t size;
  // Both tests come before the link is written, so a refused block keeps its contents.
  if (!HeapCore::InspectOwned(bounds_, block, owner_, &size) ||
      !HeapCore::Claim(block, size, owner_)) {
    return Route::kRefused;
  }
  std::atomic<void*>& list = run->owner->remote;
  void* head = list.load(std::memory_order_relaxed);
  do {
    NextOf(block) = head;
  } while (!list.compare_exchange_weak(head, block, std::memory_order_release,
                                       std::memory_order_relaxed));
  return Route::kDone;
}

void HeapThreadCache::TakeRemote(HeapThreadSlots* slots) {
  // Taking the whole list in one exchange leaves no single pops to race with pushes; acquire pairs
  // with the push's release and makes the links readable.
  void* block = slots->remote.exchange(nullptr, std::memory_order_acquire);
  // Blocks whose run was dissolved since they were pushed are the core's.
  void* for_core = nullptr;
  while (block != nullptr) {
    // Read before the block is freed or relinked, as either may overwrite the link.
    void* const next = NextOf(block);
    HeapThreadRun* run = RunOf(block);
    if (run != nullptr && run->owner == slots) {
      run->core->Free(block);
      Freed(slots, run);
    } else {
      NextOf(block) = for_core;
      for_core = block;
    }
    block = next;
  }
  if (for_core == nullptr) return;
  ScopedLock<HeapLock> lock(*lock_);
  while (for_core != nullptr) {
    void* const next = NextOf(for_core);
    core_->Free(for_core);
    for_core = next;
  }
}

HeapThreadCache::Route HeapThreadCache::Check(const void* block) {
  if (RunOf(block) == nullptr) return Route::kNotInRun;
  uint32_t size;
  return HeapCore::InspectOwned(bounds_, block, owner_, &size) ? Route::kDone : Route::kRefused;
}

// Resizes only in a run of the calling thread. For another thread's run, or when the run has no
// room, it answers kDone with a null pointer and the block's usable size.
HeapThreadCache::Resize HeapThreadCache::Realloc(void* block, uint64_t bytes) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  if (address < lo_ || address >= hi_) return {Route::kNotInRun, nullptr, 0};
  HeapThreadSlots* const self = Enter(true);
  HeapThreadRun* const run = RunOf(block);
  if (self != nullptr) {
    if (run != nullptr && run->owner == self) {
      if (!run->core->CheckBlock(block, owner_)) {
        Leave(self);
        return {Route::kRefused, nullptr, 0};
      }
      // Read first, because Realloc may change or free the chunk.
      const uint32_t usable = HeapCore::UsableSize(block);
      void* resized = run->core->Realloc(block, bytes, owner_);
      // A shrink or a move frees part of the run.
      if (resized != nullptr) run->refused = HeapThreadRun::kNothingRefused;
      Leave(self);
      return {Route::kDone, resized, usable};
    }
    Leave(self);
  }
  if (run == nullptr) return {Route::kNotInRun, nullptr, 0};
  uint32_t size;
  if (!HeapCore::InspectOwned(bounds_, block, owner_, &size)) return {Route::kRefused, nullptr, 0};
  return {Route::kDone, nullptr, size - HeapCore::kChunkOverhead};
}

// The owning thread must be outside, or be the caller itself, since its runs vanish here. Blocks
// on the remote list are freed after the runs are dissolved, when the core has them.
void HeapThreadCache::DissolveAll(HeapThreadSlots* slots) {
  void* remote = slots->remote.exchange(nullptr, std::memory_order_acquire);
  ScopedLock<HeapLock> lock(*lock_);
  for (HeapThreadRun& run : slots->runs) {
    if (run.core != nullptr) Dissolve(&run);
  }
  slots->current = nullptr;
  // Every run is the core's now, and so is every block pushed.
  while (remote != nullptr) {
    void* const next = NextOf(remote);
    core_->Free(remote);
    remote = next;
  }
}

// The caller must not be entered, or it would spin on its own busy flag, nor hold the heap's lock,
// which DissolveAll takes and which is not recursive.
void HeapThreadCache::DrainAll() {
  std::lock_guard<std::mutex> drain(drain_mutex_);
  draining_.store(1, std::memory_order_seq_cst);
  DrainBarrier();
  for (HeapThreadSlots* s = g_first.load(std::memory_order_acquire); s != nullptr;
       s = s->next.load(std::memory_order_acquire)) {
    while (s->busy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    if (s->cache.load(std::memory_order_relaxed) == this) DissolveAll(s);
  }
  draining_.store(0, std::memory_order_release);
}

void HeapThreadCache::ReleaseThread() {
  HeapThreadSlots* slots = t_heap_thread_slots;
  // Set first, so that allocations made later in this thread's exit get null from EnterSlow and
  // don't adopt a new record.
  t_heap_thread_slots = HeapThreadCache::Gone();
  if (slots == nullptr || slots == HeapThreadCache::Gone()) return;
  std::lock_guard<std::mutex> guard(ListGuard());
  if (HeapThreadCache* cache = slots->cache.load(std::memory_order_relaxed)) {
    // Keeps a DrainAll in another thread from dissolving the same runs at the same time.
    std::lock_guard<std::mutex> drain(cache->drain_mutex_);
    cache->DissolveAll(slots);
  }
  // Only now, with its runs gone, may another thread adopt the record.
  slots->owned = false;
}

}  // namespace qel
