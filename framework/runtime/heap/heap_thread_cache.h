// Per-thread heaps for the one heap that every thread shares, the global
// heap. Internal to the heap.
//
// How it works. A thread that asks for a block of up to kMaxRequest bytes
// first takes a "run" from the heap's core under the lock: one in-use chunk
// of kRunSize bytes whose block is aligned to a slot (kSlotSize bytes), over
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
// unless the thread allocates from it.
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

namespace qel {

struct HeapThreadRun;

class HeapThreadCache {
 public:
  // Runs are aligned to slots; the table has one entry per slot.
  static constexpr uint32_t kSlotShift = 16;
  static constexpr uint32_t kSlotSize = 1u << kSlotShift;
  static constexpr uint32_t kRunSize = 4 * kSlotSize;
  // The largest request a thread's runs serve; larger ones take the lock.
  static constexpr uint64_t kMaxRequest = 32 * 1024;
  // Runs one thread may hold at most (fewer on a small heap: a quarter of
  // the range).
  static constexpr uint32_t kMaxRuns = 16;

  // Per-thread heaps for the core that `mutex` guards, whose blocks carry
  // `owner`. Only one may exist at a time (Create answers null for a second
  // one, and for a range too small for runs).
  static HeapThreadCache* Create(HeapCore* core, Mutex* mutex, uint32_t owner);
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

 private:
  HeapThreadCache(HeapCore* core, Mutex* mutex, uint32_t owner);

  // The calling thread's heap, marked busy, or null. With `wait`, a drain
  // under way is waited for; without, it answers null.
  HeapThreadSlots* Enter(bool wait);
  static void Leave(HeapThreadSlots* slots);
  HeapThreadSlots* Adopt();
  // The run that covers `block`, or null.
  HeapThreadRun* RunOf(const void* block) const;
  void* AllocSlow(HeapThreadSlots* slots, uint64_t bytes);
  // Takes the heap's lock: a new run for the thread, or null.
  HeapThreadRun* TakeRun(HeapThreadSlots* slots);
  // Takes the heap's lock: the run back to the core.
  void GiveBack(HeapThreadRun* run);
  // Frees what other threads pushed onto the entered thread's list.
  void TakeRemote(HeapThreadSlots* slots);
  // Every run and remote free of a thread that is not busy back to the core
  // (takes the heap's lock). The drain mutex is held.
  void DissolveAll(HeapThreadSlots* slots);
  // A full barrier on every thread's behalf, for the drain.
  void DrainBarrier() const;

  HeapCore* const core_;
  Mutex* const mutex_;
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
  uint32_t max_runs_ = 0;
  // Whether the kernel's process-wide barrier serves the drain.
  bool asymmetric_ = false;
  std::mutex drain_mutex_;
  alignas(64) std::atomic<uint32_t> draining_{0};
};

}  // namespace qel
