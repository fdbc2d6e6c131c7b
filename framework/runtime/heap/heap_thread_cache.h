// Per-thread heaps for the one heap that every thread shares, the global
// heap. Internal to the heap.
//
// How it works. A thread that asks for a block of up to kMaxRequest bytes
// first takes a "run" from the heap's core under the lock: one in-use chunk
// of 256 KiB to 1 MiB whose block is aligned to a slot (kSlotSize bytes), over
// which it lays a core of its own (heap_core.h, the same allocator over the
// run's block). From then on its blocks come from its runs without the
// heap's lock; they have the chunk geometry, guard bytes and owner footer of
// every other block of the heap, since the same code makes them. A table of
// the heap's slots says which run, if any, covers an address, so that a free
// finds its block's run without a lock:
// - a block of one of the calling thread's runs goes back to that run;
// - a block of another thread's run is checked, claimed (its footer changes
//   in one step, so that a second free is refused) and pushed onto that
//   thread's list of remote frees, which the thread takes in at its next
//   operation;
// - any other block goes to the heap's core under the lock.
// A run that holds no block any more goes back to the heap's core at once,
// unless the thread allocates from it. A thread's runs grow from 256 KiB to
// 1 MiB and together take at most a quarter of the heap; past that, and when
// the core has no room for a run, its requests take the heap's locked path.
// A run serves a request only from what it has free without coalescing its
// kept-whole chunks (HeapCore::TryMalloc), and one that could not is passed
// over for that size until something is freed in it.
//
// Why the figures stay exact. A run's free chunks are free memory that only
// its thread uses. Every figure is read after "dissolving" every run: under
// the heap's lock the core takes back each run's free parts (coalesced with
// their neighbours) and its blocks in use stay where they are, blocks of the
// core from then on (HeapCore::AbsorbRun). GetFreeSize dissolves them all
// first (DrainAll), so it answers what the heap would answer without them; an
// allocation that the core cannot serve dissolves them all and tries once
// more before it fails; a thread's runs are dissolved when the thread ends.
//
// Locking. A thread's own operations take no lock, and the only atomic
// read-modify-write they make is the claim of a freed block's footer. A
// thread marks its heap busy with a plain store for the length of one
// operation; a drain raises a flag and then waits until no thread is busy
// before it dissolves anything, and a thread that finds the flag raised
// takes the heap's locked path (an allocation) or waits for the drain to end
// (a free of a block of its runs). The mark and the flag need a full barrier
// between them: the drain issues it on every thread's behalf at once (the
// kernel's process-wide memory barrier), or, where the kernel has none, each
// mark is an exchange. Order: the list of threads, the drain mutex, a
// thread's busy mark, the heap's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/heap_core.h"
#include "framework/runtime/heap/heap_lock.h"

namespace qel {

struct HeapThreadRun;

// The calling thread's heap (heap_thread_cache.cc): null before its first
// use, HeapThreadCache::Gone() after the thread's end has released it (static
// destructors may still free blocks).
extern constinit thread_local HeapThreadSlots* t_heap_thread_slots;

class HeapThreadCache {
 public:
  // Runs are aligned to slots; the table has one entry per slot.
  static constexpr uint32_t kSlotShift = 16;
  static constexpr uint32_t kSlotSize = 1u << kSlotShift;
  // A thread's first run is the smallest; each further one doubles, up to
  // the largest, so that a thread that allocates little holds little.
  static constexpr uint32_t kFirstRunSize = 4 * kSlotSize;
  static constexpr uint32_t kLargestRunSize = 16 * kSlotSize;
  // The largest request a thread's runs serve; larger ones take the lock.
  static constexpr uint64_t kMaxRequest = 32 * 1024;
  // Runs one thread may hold at most; together they never take more than a
  // quarter of the range.
  static constexpr uint32_t kMaxRuns = 16;

  // Per-thread heaps for the core that `lock` guards, whose blocks carry
  // `owner`. Only one may exist at a time (Create answers null for a second
  // one, and for a range too small for runs).
  static HeapThreadCache* Create(HeapCore* core, HeapLock* lock, uint32_t owner);
  // Forgets every thread's runs (the heap is going away with them).
  ~HeapThreadCache();
  HeapThreadCache(const HeapThreadCache&) = delete;
  HeapThreadCache& operator=(const HeapThreadCache&) = delete;

  // A block for a request of `bytes` from the calling thread's runs. Null
  // when the request is larger than runs serve or no run has room and none
  // can be had: the caller then takes the heap's locked path.
  void* Alloc(uint64_t bytes);

  enum class Route {
    kDone,      // handled here
    kRefused,   // a block of a run that fails the block check: left alone
    kNotInRun,  // no run covers the block: the heap's core has it
  };
  Route Free(void* block);
  // The block check of a block of a run, without a lock.
  Route Check(const void* block);
  // Realloc of a block of a run. kDone with `block` set: the block resized
  // in its run (perhaps moved); kDone with `block` null: the caller moves the
  // contents (`usable` bytes of them) to a new block and frees the old.
  struct Resize {
    Route route;
    void* block;
    uint32_t usable;
  };
  Resize Realloc(void* block, uint64_t bytes);

  // Dissolves every thread's runs and gives their remote frees back. Takes
  // the heap's lock itself; the caller must hold neither it nor a busy mark.
  void DrainAll();

  // Called when a thread ends: its runs are dissolved.
  static void ReleaseThread();

  static HeapThreadSlots* Gone() { return reinterpret_cast<HeapThreadSlots*>(uintptr_t{1}); }

 private:
  HeapThreadCache(HeapCore* core, HeapLock* lock, uint32_t owner);

  // The calling thread's heap, marked busy, or null. With `wait`, a drain
  // under way is waited for; without, it answers null.
  HeapThreadSlots* Enter(bool wait);
  [[gnu::noinline]] HeapThreadSlots* EnterSlow(HeapThreadSlots* slots, bool wait);
  static void Leave(HeapThreadSlots* slots);
  HeapThreadSlots* Adopt();
  // The run that covers `block`, or null.
  HeapThreadRun* RunOf(const void* block) const;
  [[gnu::noinline]] void* AllocSlow(HeapThreadSlots* slots, uint64_t bytes);
  [[gnu::noinline]] Route FreeRemote(HeapThreadRun* run, void* block);
  // Takes the heap's lock: a new run for the thread, or null.
  HeapThreadRun* TakeRun(HeapThreadSlots* slots);
  // After a block of the entered thread's run went back to it.
  void Freed(HeapThreadSlots* slots, HeapThreadRun* run);
  // Takes the heap's lock: the run back to the core.
  void GiveBack(HeapThreadRun* run);
  // The run's slots out of the table (under the heap's lock) and the run
  // back to the core.
  void Dissolve(HeapThreadRun* run);
  // Frees what other threads pushed onto the entered thread's list.
  void TakeRemote(HeapThreadSlots* slots);
  // Every run and remote free of a thread that is not busy back to the core
  // (takes the heap's lock). The drain mutex is held.
  void DissolveAll(HeapThreadSlots* slots);
  // A full barrier on every thread's behalf, for the drain.
  void DrainBarrier() const;

  HeapCore* const core_;
  HeapLock* const lock_;
  const uint32_t owner_;
  // The core's range and magic word as the block check without the lock
  // reads them (the magic word as it was when the caches were made: only
  // tests change it, on heaps of their own).
  const HeapCore::Bounds bounds_;
  // Addresses [lo_, hi_) hold blocks; slot i of the table covers the
  // kSlotSize bytes from (first_slot_ + i) << kSlotShift.
  const uintptr_t lo_;
  const uintptr_t hi_;
  const uintptr_t first_slot_;
  std::unique_ptr<std::atomic<HeapThreadRun*>[]> table_;
  // Bytes of runs one thread may hold.
  uint32_t thread_budget_ = 0;
  // Whether the kernel's process-wide barrier serves the drain.
  bool asymmetric_ = false;
  std::mutex drain_mutex_;
  alignas(64) std::atomic<uint32_t> draining_{0};
};

// One run of a thread: a chunk of the heap's core with a core of its own
// laid over its block.
struct HeapThreadRun {
  HeapThreadSlots* owner = nullptr;  // set once, when the thread's heap is made
  HeapCore* core = nullptr;          // null while the entry is unused
  char* block = nullptr;
  uint32_t size = 0;  // the bytes its core spans, from the block on
  // The smallest chunk the run's core could not serve since its last free:
  // larger requests skip the run until something is freed in it.
  uint32_t refused = kNothingRefused;
  static constexpr uint32_t kNothingRefused = ~0u;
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

// ---- The common paths ----------------------------------------------------------

inline HeapThreadRun* HeapThreadCache::RunOf(const void* block) const {
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  if (address < lo_ || address >= hi_) return nullptr;
  return table_[(address >> kSlotShift) - first_slot_].load(std::memory_order_acquire);
}

inline void HeapThreadCache::Leave(HeapThreadSlots* slots) {
  slots->busy.store(0, std::memory_order_release);
}

inline HeapThreadSlots* HeapThreadCache::Enter(bool wait) {
  HeapThreadSlots* const slots = t_heap_thread_slots;
  if (slots == nullptr || slots == HeapThreadCache::Gone()) return EnterSlow(slots, wait);
  if (asymmetric_) {
    // The drain's barrier orders this store before the flag's load.
    slots->busy.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    slots->busy.exchange(1, std::memory_order_seq_cst);
  }
  if (draining_.load(std::memory_order_seq_cst) != 0 ||
      slots->cache.load(std::memory_order_relaxed) != this ||
      slots->remote.load(std::memory_order_relaxed) != nullptr) {
    return EnterSlow(slots, wait);
  }
  return slots;
}

inline void HeapThreadCache::Freed(HeapThreadSlots* slots, HeapThreadRun* run) {
  run->refused = HeapThreadRun::kNothingRefused;
  if (run != slots->current && run->core->IsUnused()) GiveBack(run);
}

inline void* HeapThreadCache::Alloc(uint64_t bytes) {
  if (bytes > kMaxRequest) return nullptr;
  HeapThreadSlots* slots = Enter(false);
  if (slots == nullptr) return nullptr;
  void* block = nullptr;
  HeapThreadRun* const run = slots->current;
  if (run != nullptr && HeapCore::ChunkSizeFor(bytes) < run->refused) {
    block = run->core->TryMalloc(bytes, owner_);
  }
  if (block == nullptr) block = AllocSlow(slots, bytes);
  Leave(slots);
  return block;
}

inline HeapThreadCache::Route HeapThreadCache::Free(void* block) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  if (address < lo_ || address >= hi_) return Route::kNotInRun;
  // Entered first, so that no drain takes the run away between the look-up
  // and the free.
  HeapThreadSlots* const self = Enter(true);
  HeapThreadRun* const run = RunOf(block);
  if (self != nullptr) {
    if (run != nullptr && run->owner == self) {
      const bool freed = run->core->CheckClaimAndFree(block, owner_);
      if (freed) Freed(self, run);
      Leave(self);
      return freed ? Route::kDone : Route::kRefused;
    }
    Leave(self);
  }
  if (run == nullptr) return Route::kNotInRun;
  return FreeRemote(run, block);
}

}  // namespace qel
