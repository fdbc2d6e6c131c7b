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

// One run of a thread: a chunk of the heap's core with a core of its own
// laid over its block.
struct HeapThreadRun {
  HeapThreadSlots* owner = nullptr;  // set once, when the thread's heap is made
  HeapCore* core = nullptr;          // null while the entry is unused
  char* block = nullptr;
};

// One thread's heap. Host memory, not the heap's, and never freed: other
// threads may still push remote frees onto it after its thread ended, and a
// new thread takes it over.
struct HeapThreadSlots {
  alignas(64) std::atomic<uint32_t> busy{0};
  // The cache whose runs these are; null once it is gone. Written under the
  // list guard, read by the thread.
  std::atomic<HeapThreadCache*> cache{nullptr};
  bool owned = false;              // a live thread has it; under the list guard
  HeapThreadRun* current = nullptr;  // the run allocations try first
  uint32_t backoff = 0;            // allocations to go before the next try for a run
  std::atomic<HeapThreadSlots*> next{nullptr};  // the list of every thread's heap
  // Blocks other threads freed, linked through their first word.
  alignas(64) std::atomic<void*> remote{nullptr};
  HeapThreadRun runs[HeapThreadCache::kMaxRuns];
};

namespace {

// The list of every thread's heap, and its guard. Never destroyed, so that
// threads ending during the process's exit find them.
std::mutex& ListGuard() {
  static std::mutex* const guard = new std::mutex();
  return *guard;
}
std::atomic<HeapThreadSlots*> g_first{nullptr};

std::atomic<HeapThreadCache*> g_only{nullptr};

// The calling thread's heap: null before its first use, Gone() after the
// thread's end has released it (static destructors may still free blocks).
thread_local HeapThreadSlots* t_slots = nullptr;

HeapThreadSlots* Gone() { return reinterpret_cast<HeapThreadSlots*>(uintptr_t{1}); }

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

bool RegisterMembarrier() {
  const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

void*& NextOf(void* block) { return *static_cast<void**>(block); }

}  // namespace

HeapThreadCache::HeapThreadCache(HeapCore* core, Mutex* mutex, uint32_t owner)
    : core_(core),
      mutex_(mutex),
      owner_(owner),
      bounds_(core->GetBounds()),
      lo_(reinterpret_cast<uintptr_t>(bounds_.base)),
      hi_(lo_ + bounds_.end),
      first_slot_(lo_ >> kSlotShift) {}

HeapThreadCache* HeapThreadCache::Create(HeapCore* core, Mutex* mutex, uint32_t owner) {
  const HeapCore::Bounds bounds = core->GetBounds();
  const uint32_t max_runs = std::min(kMaxRuns, bounds.end / (4 * kRunSize));
  if (max_runs == 0) return nullptr;
  auto* cache = new (std::nothrow) HeapThreadCache(core, mutex, owner);
  if (cache == nullptr) return nullptr;
  const uintptr_t slots = ((cache->hi_ - 1) >> kSlotShift) - cache->first_slot_ + 1;
  cache->table_.reset(new (std::nothrow) std::atomic<HeapThreadRun*>[slots]);
  HeapThreadCache* expected = nullptr;
  if (cache->table_ == nullptr || !g_only.compare_exchange_strong(expected, cache)) {
    delete cache;
    return nullptr;
  }
  for (uintptr_t i = 0; i < slots; ++i) cache->table_[i].store(nullptr, std::memory_order_relaxed);
  cache->max_runs_ = max_runs;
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
      for (HeapThreadRun& run : s->runs) run.core = nullptr;
      s->current = nullptr;
      s->remote.store(nullptr, std::memory_order_relaxed);
      s->cache.store(nullptr, std::memory_order_relaxed);
    }
    g_only.store(nullptr);
  }
}

void HeapThreadCache::DrainBarrier() const {
  if (asymmetric_) {
    (void)syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  } else {
    std::atomic_thread_fence(std::memory_order_seq_cst);
  }
}

HeapThreadSlots* HeapThreadCache::Adopt() {
  HeapThreadSlots* slots = nullptr;
  {
    std::lock_guard<std::mutex> guard(ListGuard());
    for (HeapThreadSlots* s = g_first.load(); s != nullptr; s = s->next.load()) {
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
    slots->backoff = 0;
    slots->cache.store(this, std::memory_order_relaxed);
  }
  t_slots = slots;
  t_end.armed = true;
  return slots;
}

HeapThreadSlots* HeapThreadCache::Enter(bool wait) {
  HeapThreadSlots* slots = t_slots;
  if (slots == nullptr) {
    slots = Adopt();
    if (slots == nullptr) return nullptr;
  } else if (slots == Gone()) {
    return nullptr;
  }
  for (;;) {
    if (asymmetric_) {
      // The drain's barrier orders this store before the flag's load.
      slots->busy.store(1, std::memory_order_relaxed);
      std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
      slots->busy.exchange(1, std::memory_order_seq_cst);
    }
    if (draining_.load(std::memory_order_seq_cst) == 0) break;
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

void HeapThreadCache::Leave(HeapThreadSlots* slots) {
  slots->busy.store(0, std::memory_order_release);
}

HeapThreadRun* HeapThreadCache::RunOf(const void* block) const {
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  if (address < lo_ || address >= hi_) return nullptr;
  return table_[(address >> kSlotShift) - first_slot_].load(std::memory_order_acquire);
}

HeapThreadRun* HeapThreadCache::TakeRun(HeapThreadSlots* slots) {
  HeapThreadRun* run = nullptr;
  for (uint32_t i = 0; i < max_runs_; ++i) {
    if (slots->runs[i].core == nullptr) {
      run = &slots->runs[i];
      break;
    }
  }
  if (run == nullptr) return nullptr;
  void* block;
  {
    ScopedLock<Mutex> lock(*mutex_);
    block = core_->TakeRun(kRunSize, kSlotSize);
  }
  if (block == nullptr) return nullptr;
  // The run's own core spans the run's first kRunSize bytes, so that its
  // blocks lie in the run's slots.
  run->core = HeapCore::Create(block, kRunSize - HeapCore::kChunkOverhead);
  run->block = static_cast<char*>(block);
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) >> kSlotShift) - first_slot_;
  for (uintptr_t i = 0; i < kRunSize / kSlotSize; ++i) {
    table_[first + i].store(run, std::memory_order_release);
  }
  return run;
}

void HeapThreadCache::GiveBack(HeapThreadRun* run) {
  const uintptr_t first = (reinterpret_cast<uintptr_t>(run->block) >> kSlotShift) - first_slot_;
  ScopedLock<Mutex> lock(*mutex_);
  // Out of the table under the lock: a free that finds no run for its block
  // takes the lock, and so finds the block a block of the core.
  for (uintptr_t i = 0; i < kRunSize / kSlotSize; ++i) {
    table_[first + i].store(nullptr, std::memory_order_release);
  }
  core_->AbsorbRun(run->block);
  run->core = nullptr;
  run->block = nullptr;
}

void* HeapThreadCache::Alloc(uint64_t bytes) {
  if (bytes > kMaxRequest) return nullptr;
  HeapThreadSlots* slots = Enter(false);
  if (slots == nullptr) return nullptr;
  void* block = nullptr;
  if (HeapThreadRun* run = slots->current) block = run->core->Malloc(bytes, owner_);
  if (block == nullptr) block = AllocSlow(slots, bytes);
  Leave(slots);
  return block;
}

void* HeapThreadCache::AllocSlow(HeapThreadSlots* slots, uint64_t bytes) {
  const uint32_t nb = HeapCore::ChunkSizeFor(bytes);
  for (uint32_t i = 0; i < max_runs_; ++i) {
    HeapThreadRun* run = &slots->runs[i];
    if (run->core == nullptr || run == slots->current || run->core->FreeBytes() < nb) continue;
    if (void* block = run->core->Malloc(bytes, owner_)) {
      slots->current = run;
      return block;
    }
  }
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
  return run->core->Malloc(bytes, owner_);
}

HeapThreadCache::Route HeapThreadCache::Free(void* block) {
  HeapThreadRun* run = RunOf(block);
  if (run == nullptr) return Route::kNotInRun;
  HeapThreadSlots* const self = t_slots;
  if (run->owner == self) {
    if (Enter(true) == self) {
      // Looked up again now that no drain can take the run away.
      run = RunOf(block);
      if (run != nullptr && run->owner == self) {
        const bool freed = run->core->CheckClaimAndFree(block, owner_);
        if (freed && run != self->current && run->core->IsUnused()) GiveBack(run);
        Leave(self);
        return freed ? Route::kDone : Route::kRefused;
      }
      Leave(self);
    }
    if (run == nullptr) return Route::kNotInRun;
  }
  // Another thread's run: claimed here, freed there.
  uint32_t size;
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
  void* block = slots->remote.exchange(nullptr, std::memory_order_acquire);
  // Blocks whose run was dissolved since they were pushed are the core's.
  void* for_core = nullptr;
  while (block != nullptr) {
    void* const next = NextOf(block);
    HeapThreadRun* run = RunOf(block);
    if (run != nullptr && run->owner == slots) {
      run->core->Free(block);
      if (run != slots->current && run->core->IsUnused()) GiveBack(run);
    } else {
      NextOf(block) = for_core;
      for_core = block;
    }
    block = next;
  }
  if (for_core == nullptr) return;
  ScopedLock<Mutex> lock(*mutex_);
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

HeapThreadCache::Resize HeapThreadCache::Realloc(void* block, uint64_t bytes) {
  HeapThreadRun* run = RunOf(block);
  if (run == nullptr) return {Route::kNotInRun, nullptr, 0};
  HeapThreadSlots* const self = t_slots;
  if (run->owner == self) {
    if (Enter(true) == self) {
      run = RunOf(block);
      if (run != nullptr && run->owner == self) {
        if (!run->core->CheckBlock(block, owner_)) {
          Leave(self);
          return {Route::kRefused, nullptr, 0};
        }
        const uint32_t usable = HeapCore::UsableSize(block);
        void* resized = run->core->Realloc(block, bytes, owner_);
        Leave(self);
        return {Route::kDone, resized, usable};
      }
      Leave(self);
    }
    if (run == nullptr) return {Route::kNotInRun, nullptr, 0};
  }
  uint32_t size;
  if (!HeapCore::InspectOwned(bounds_, block, owner_, &size)) return {Route::kRefused, nullptr, 0};
  return {Route::kDone, nullptr, size - HeapCore::kChunkOverhead};
}

void HeapThreadCache::DissolveAll(HeapThreadSlots* slots) {
  void* remote = slots->remote.exchange(nullptr, std::memory_order_acquire);
  ScopedLock<Mutex> lock(*mutex_);
  for (HeapThreadRun& run : slots->runs) {
    if (run.core == nullptr) continue;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(run.block) >> kSlotShift) - first_slot_;
    for (uintptr_t i = 0; i < kRunSize / kSlotSize; ++i) {
      table_[first + i].store(nullptr, std::memory_order_release);
    }
    core_->AbsorbRun(run.block);
    run.core = nullptr;
    run.block = nullptr;
  }
  slots->current = nullptr;
  // Every run is the core's now, and so is every block pushed.
  while (remote != nullptr) {
    void* const next = NextOf(remote);
    core_->Free(remote);
    remote = next;
  }
}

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
  HeapThreadSlots* slots = t_slots;
  t_slots = Gone();
  if (slots == nullptr || slots == Gone()) return;
  std::lock_guard<std::mutex> guard(ListGuard());
  if (HeapThreadCache* cache = slots->cache.load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> drain(cache->drain_mutex_);
    cache->DissolveAll(slots);
  }
  slots->owned = false;
}

}  // namespace qel
