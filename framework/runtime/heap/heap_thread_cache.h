// Per-thread caches of small chunks for the one heap that every thread
// shares, the global heap. Internal to the heap.
//
// How it works. Each thread that allocates or frees a small block of the
// heap gets a cache of its own: for every chunk size up to kMaxChunk, one
// short stack of chunks with the guard flag and one without (a block handed
// out must carry the flag exactly when its request leaves guard bytes, and
// the head word, where the flag lives, is only written under the heap's
// lock). A free of such a block checks it as the heap would (guard bytes,
// footer, magic word, bounds) and pushes it; an allocation pops one and
// writes its guard bytes and footer. Only when a stack runs empty or full
// does the thread take the heap's lock, once for a batch of kBatch chunks.
//
// What a cache holds. Chunks of the heap's own range, which the core counts
// as in use: a cached chunk has a footer that names no heap, so the block
// check refuses it (a second free of a block is still reported) and nothing
// else in the core changes. At most kBudget bytes per thread.
//
// Why the figures stay exact. Every figure is read after the caches are
// drained: GetFreeSize first returns every thread's chunks to the core
// (DrainAll), so it answers what the heap would answer without caches.
// A thread's cache goes back to the core when the thread ends, and an
// allocation the heap cannot serve drains every cache before it fails.
//
// Locking. Each cache has a busy word: its thread holds it for the length
// of one cache operation (one exchange to enter, one store to leave), and a
// drain holds it while it empties the cache. A thread that finds its own
// cache busy (a drain is under way) takes the heap's locked path instead of
// waiting. Order: the list of caches, then a cache's busy word, then the
// heap's lock.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/heap_core.h"

namespace qel {

class HeapThreadCache {
 public:
  // The largest chunk a cache holds (requests of up to 600 bytes): the
  // sizes the core keeps whole.
  static constexpr uint32_t kMaxChunk = 608;
  // Chunks per size and flag, and how many move under one lock acquisition.
  static constexpr uint32_t kDepth = 64;
  static constexpr uint32_t kBatch = 16;
  // Bytes one thread's cache may hold.
  static constexpr uint32_t kBudget = 64 * 1024;
  static constexpr uint32_t kLists = (kMaxChunk / 16) * 2;

  // Caches for the core that `mutex` guards, whose blocks carry `owner`.
  // Only one may exist at a time (Create answers null for a second one).
  static HeapThreadCache* Create(HeapCore* core, Mutex* mutex, uint32_t owner);
  // Forgets every thread's chunks (the heap is going away with them).
  ~HeapThreadCache();
  HeapThreadCache(const HeapThreadCache&) = delete;
  HeapThreadCache& operator=(const HeapThreadCache&) = delete;

  // A block for a request of `bytes` from the calling thread's cache,
  // refilled under the heap's lock when empty. Null when the request is
  // larger than the caches serve or nothing could be had: the caller then
  // takes the heap's locked path.
  void* Alloc(uint64_t bytes);
  // True when the calling thread's cache took the block, which passed the
  // block check. False, and nothing written, otherwise: the caller then
  // takes the heap's locked path, which checks again and reports.
  bool Free(void* block);
  // Returns every thread's cached chunks to the core. Takes the heap's lock
  // itself; the caller must hold neither it nor a cache.
  void DrainAll();

  // Called when a thread ends: its cache goes back to the core.
  static void ReleaseThread();

 private:
  HeapThreadCache(HeapCore* core, Mutex* mutex, uint32_t owner);

  // The calling thread's cache, entered (busy), or null.
  HeapThreadSlots* Enter();
  static void Leave(HeapThreadSlots* slots);
  HeapThreadSlots* CreateSlots();
  // Takes the heap's lock: a batch of chunks for list `list`, one of them
  // answered for the caller.
  void* Refill(HeapThreadSlots* slots, uint32_t list, uint32_t size, bool guarded);
  // Takes the heap's lock: makes room in list `list` for one more chunk of
  // `size` bytes.
  void Spill(HeapThreadSlots* slots, uint32_t list, uint32_t size);
  // Every chunk of an entered cache back to the core (takes the lock).
  void ReturnAll(HeapThreadSlots* slots);

  HeapCore* const core_;
  Mutex* const mutex_;
  const uint32_t owner_;
  // The core's range and magic word as the block check without the lock
  // reads them (the magic word as it was when the caches were made: only
  // tests change it, on heaps of their own).
  const HeapCore::Bounds bounds_;
  HeapThreadSlots* first_ = nullptr;  // the caches of live threads; under the list guard
};

}  // namespace qel
