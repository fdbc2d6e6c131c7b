// Locked heaps: every block of the framework comes from a HeapAllocator laid
// over one contiguous range of memory.
//
// A heap serialises every operation on its own non-recursive lock (a futex
// word with inline take and release, heap_lock.h); its allocation core
// (heap_core.h) works only inside the range, so after construction a heap
// makes no platform call until it is destroyed. Each block carries its owner in its footer: the heap's 32-bit
// handle XOR 0xDEADBEEF, which the table of live heaps resolves, so that
// GlobalFree returns any block to the heap that made it.
//
// Failures: an allocation that cannot be served answers null and, unless the
// heap was built with the no-abort option, calls the abort hook first
// (heap_allocator_abort_hook.h). A block that fails the block check in Free
// or Realloc is reported through the abort hook and never handed to the core:
// Free leaves it alone (it leaks), Realloc answers null.
// Tests can make any request fail as if the heap were full (heap_fault.h).
//
// The global heap, which every thread shares, serves its blocks of up to
// 32 KiB from per-thread heaps (heap_thread_cache.h): runs that a thread
// takes from the core and allocates from without the lock. GetFreeSize
// gives every run back to the core first, so the figure is the one the heap
// would give without them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/heap_lock.h"

namespace qel {

// The abstract allocation interface.
class Allocator {
 public:
  virtual ~Allocator() = default;
  virtual int32_t GetType() const = 0;
  // The memory kind given at construction (0 when none was given).
  virtual int32_t GetMemoryKind() const = 0;
  virtual const char* GetName() const = 0;
  // The base address and the usable size of the range.
  virtual void GetRange(void** base, uint32_t* size) const = 0;
  // Free bytes, including the top chunk and its 56-byte foot.
  virtual uint32_t GetFreeSize() = 0;
};

struct HeapAllocatorOptions {
  uint32_t reserved[2];  // callers zero them
  // 1: a failed allocation must not call the abort hook.
  uint8_t no_abort;
  // Kept for the owner (surface pools set it); no effect on the heap.
  uint8_t flag;
  // 1 selects platform memory type 0x0E20D060 for a heap that allocates its
  // own range; anything else 0x0C20D060.
  int32_t memory_kind;
};

class HeapAllocator : public Allocator {
 public:
  static constexpr uint32_t kNameCapacity = 32;  // 31 characters and the terminator
  static constexpr uint32_t kMemoryTypeDefault = 0x0C20D060;
  static constexpr uint32_t kMemoryTypeKind1 = 0x0E20D060;

  // Lays a heap over [base, base + size), which stays the caller's: the heap
  // never frees it. With base null the heap allocates a platform memory block
  // of the size rounded up to 4096 bytes under its name and frees it when
  // destroyed. The usable size is the size rounded down to 16 bytes. A range
  // of 536 bytes or less, a platform block that cannot be had, or a range of
  // 4 GiB or more leaves the heap without a core: every allocation answers
  // null. The name is cut to 31 characters.
  HeapAllocator(void* base, size_t size, const char* name,
                const HeapAllocatorOptions* options = nullptr);
  ~HeapAllocator() override;
  HeapAllocator(const HeapAllocator&) = delete;
  HeapAllocator& operator=(const HeapAllocator&) = delete;

  // 0.
  int32_t GetType() const override;
  int32_t GetMemoryKind() const override;
  const char* GetName() const override;
  void GetRange(void** base, uint32_t* size) const override;
  uint32_t GetFreeSize() override;

  // A block of at least `size` bytes, 16-byte aligned, or null.
  [[nodiscard]] void* Alloc(size_t size);
  // Null is ignored. A block that fails the block check is reported through
  // the abort hook and left alone.
  void Free(void* block);
  // Free of a non-null block that reports nothing: false, and the block left
  // alone, when it fails the block check (a block of another heap, or a
  // damaged one). Lets GlobalFree try the global heap before it reads the
  // block's footer.
  [[nodiscard]] bool FreeIfOwned(void* block);
  // Null block: Alloc. A block that fails the block check is reported
  // through the abort hook and left alone; the answer is then null. Keeps
  // the contents up to the smaller of the two sizes; answers null (the old
  // block still valid) when the new size does not fit.
  [[nodiscard]] void* Realloc(void* block, size_t size);
  // count * size zeroed bytes; null when the product exceeds 32 bits.
  [[nodiscard]] void* Calloc(size_t count, size_t size);
  // Alignments of 16 or less are plain allocations; others that are no power
  // of two are raised to the next one (at least 32).
  [[nodiscard]] void* Memalign(size_t alignment, size_t size);

  // 0 when the block passes: an in-use block of this heap, inside its range,
  // guard bytes intact, footer naming this heap, core's magic word the
  // process's. Null passes; anything given to a heap without a core fails.
  [[nodiscard]] int32_t CheckBlock(const void* block);
  // True when the address lies inside the heap's range.
  bool Owns(const void* address) const {
    const char* p = static_cast<const char*>(address);
    return base_ != nullptr && p >= base_ && p < base_ + size_;
  }

  // The live heap named by the block's footer, or null when the footer names
  // no live heap. No lock and no check: the caller owns the block.
  static HeapAllocator* FromBlock(const void* block);

  bool HasCore() const { return core_ != nullptr; }
  bool IsNoAbort() const { return no_abort_ != 0; }
  uint8_t GetOptionFlag() const { return option_flag_; }
  void SetOptionFlag(uint8_t flag) { option_flag_ = flag; }
  bool IsCallerMemory() const { return caller_memory_ != 0; }
  uint32_t Handle() const { return handle_; }

  // Blocks of up to 32 KiB come from per-thread heaps from now on; answers
  // whether they do. One heap of the process may have them (the global
  // heap), and it must enable them before other threads use it.
  bool EnableThreadCaches();
  // Every thread's runs back to the core (nothing without per-thread heaps).
  void DrainThreadCaches();

  // Tests: the core, to look inside it (drain the caches first).
  HeapCore* CoreForTesting() { return core_; }

 private:
  // Out of the common paths, so that those keep a small frame.
  [[gnu::cold, gnu::noinline]] void* FailedAllocation();
  [[gnu::cold, gnu::noinline]] void ReportBadBlock(const char* operation, const void* block);

  friend void OnHeapFaultArmed(bool armed);

  // Alloc's locked path: counts the request (heap_fault.h), then
  // AllocFromCore.
  void* AllocLocked(size_t size);
  void* AllocFromCore(size_t size);
  // Runs op() under the lock when the heap has a core; when it answers null
  // and threads cache chunks, drains them and runs it once more.
  template <typename Op>
  void* Locked(Op op);

  HeapCore* core_ = nullptr;
  HeapThreadCache* thread_cache_ = nullptr;
  // What Alloc and Calloc try first: thread_cache_, or null while a heap
  // fault plan is armed.
  std::atomic<HeapThreadCache*> alloc_cache_{nullptr};
  char* base_ = nullptr;
  uint32_t size_ = 0;
  char name_[kNameCapacity] = {};
  uint8_t caller_memory_ = 0;
  uint8_t no_abort_ = 0;
  uint8_t option_flag_ = 0;
  HeapLock lock_;
  int32_t block_id_ = 0;
  int32_t memory_kind_ = 0;
  uint32_t handle_ = 0;
  uint32_t owner_word_ = 0;
  int32_t (*free_block_)(int32_t block_id) = nullptr;
};

}  // namespace qel
