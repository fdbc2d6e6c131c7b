/*
 * Serves each request from the per-thread cache or, under lock_, from the core laid over the
 * range. Plain allocations try alloc_cache_ first and fall back to Locked, which drains the caches
 * when the core finds no room and tries once more. Free, Realloc and CheckBlock first ask
 * thread_cache_ whether the block lies in a run. Construction can stop early and leave core_ null,
 * which the locked paths test. HeapRequestFails counts a request, so code that has asked it goes
 * on with AllocFromCore or Locked rather than Alloc.
 */
#include "framework/runtime/heap/heap_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/runtime/heap/heap_allocator_abort_hook.h"
#include "framework/runtime/heap/heap_allocator_internal.h"
#include "framework/runtime/heap/heap_allocator_registry.h"
#include "framework/runtime/heap/heap_core.h"
#include "framework/runtime/heap/heap_fault.h"
#include "framework/runtime/heap/heap_thread_cache.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/sysmem/tov_sysmem.h"

namespace qel {
namespace {

constexpr uint32_t kPageSize = 4096;
// Largest size that still fits 32 bits after rounding up to a page: 0xFFFFF000 stays itself, one
// byte more would round to 2^32.
constexpr size_t kMaxRangeSize = 0xFFFFF000u;

constexpr HeapPlatformCalls kPlatformCalls = {&tovSysmemAllocBlock, &tovSysmemGetBlockBase,
                                              &tovSysmemFreeBlock};
std::atomic<const HeapPlatformCalls*> g_platform_calls{&kPlatformCalls};
// The one heap with per-thread caches (the global heap), whose fast paths a
// heap fault plan turns off.
std::atomic<HeapAllocator*> g_cached_heap{nullptr};

void LogError(const char* text, const char* name) {
  char line[128];
  std::snprintf(line, sizeof line, "%s (\"%s\")", text, name);
  tovKernelPrintf("[ERROR]%s\n", line);
}

void LogError(const char* text, const char* name, int32_t code) {
  char line[128];
  std::snprintf(line, sizeof line, "%s (\"%s\")", text, name);
  tovKernelPrintf("[ERROR]%s: %08x\n", line, static_cast<unsigned>(code));
}

}  // namespace

void SetHeapPlatformCallsForTesting(const HeapPlatformCalls* calls) {
  g_platform_calls.store(calls != nullptr ? calls : &kPlatformCalls);
}

HeapAllocator::HeapAllocator(void* base, size_t size, const char* name,
                             const HeapAllocatorOptions* options) {
  uint32_t memory_type = kMemoryTypeDefault;
  if (options != nullptr) {
    if (options->memory_kind != 0) memory_kind_ = options->memory_kind;
    if (options->memory_kind == 1) memory_type = kMemoryTypeKind1;
    no_abort_ = options->no_abort;
    option_flag_ = options->flag;
  }
  if (name != nullptr) {
    std::strncpy(name_, name, kNameCapacity - 1);
    name_[kNameCapacity - 1] = '\0';
  }

  if (size > kMaxRangeSize) {
    LogError("HeapAllocator: range of 4 GiB or more refused", name_);
    return;
  }
  if (base == nullptr) {
    const HeapPlatformCalls* calls = g_platform_calls.load();
    // A size of 1000 takes a 4096-byte block here, yet size_ below becomes 992, so the rest of the
    // page goes unused.
    const uint32_t rounded = static_cast<uint32_t>((size + kPageSize - 1) & ~size_t{kPageSize - 1});
    block_id_ = calls->alloc_block(name_, memory_type, rounded, nullptr);
    if (block_id_ < 0) {
      LogError("HeapAllocator: no memory block", name_, block_id_);
      return;
    }
    // Kept before the base is asked for, so that the destructor also gives back a block whose base
    // could not be had.
    free_block_ = calls->free_block;
    void* block_base = nullptr;
    const int32_t rc = calls->get_block_base(block_id_, &block_base);
    if (rc < 0 || block_base == nullptr) {
      LogError("HeapAllocator: memory block without a base", name_, rc);
      return;
    }
    base_ = static_cast<char*>(block_base);
  } else {
    base_ = static_cast<char*>(base);
    caller_memory_ = 1;
  }
  size_ = static_cast<uint32_t>(size) & ~uint32_t{15};

  // The handle comes before the core because the owner word is made from it; with no handle, core_
  // stays null. Handle 0x400, for example, gives the owner word 0xDEADBAEF.
  handle_ = HeapAllocatorRegistry::Register(this);
  if (handle_ == 0) {
    LogError("HeapAllocator: too many heaps", name_);
    return;
  }
  owner_word_ = handle_ ^ HeapCore::kOwnerMask;
  core_ = HeapCore::Create(base_, size_);
}

// Takes no lock_, so no other thread may still be using the heap.
HeapAllocator::~HeapAllocator() {
  // Out of the table first, so that no block is routed here any more.
  HeapAllocatorRegistry::Unregister(handle_);
  if (thread_cache_ != nullptr) {
    // The exchange clears the global pointer only when it names this heap.
    HeapAllocator* self = this;
    (void)g_cached_heap.compare_exchange_strong(self, nullptr);
    alloc_cache_.store(nullptr);
  }
  delete thread_cache_;
  thread_cache_ = nullptr;
  // The core was built inside the range, so there is nothing to delete.
  core_ = nullptr;
  if (caller_memory_ == 0 && block_id_ > 0 && free_block_ != nullptr) {
    (void)free_block_(block_id_);
  }
}

int32_t HeapAllocator::GetType() const { return 0; }

int32_t HeapAllocator::GetMemoryKind() const { return memory_kind_; }

const char* HeapAllocator::GetName() const { return name_; }

void HeapAllocator::GetRange(void** base, uint32_t* size) const {
  if (base != nullptr) *base = base_;
  if (size != nullptr) *size = size_;
}

bool HeapAllocator::EnableThreadCaches() {
  if (thread_cache_ == nullptr && core_ != nullptr) {
    thread_cache_ = HeapThreadCache::Create(core_, &lock_, owner_word_);
    if (thread_cache_ != nullptr) {
      g_cached_heap.store(this);
      // With a plan armed alloc_cache_ stays null; OnHeapFaultArmed puts the pointer in when the
      // plan is cleared.
      if (!internal::g_heap_fault_armed.load()) alloc_cache_.store(thread_cache_);
    }
  }
  return thread_cache_ != nullptr;
}

void OnHeapFaultArmed(bool armed) {
  HeapAllocator* heap = g_cached_heap.load();
  // Only the allocation shortcut changes. thread_cache_ stays set, so blocks already handed out
  // from runs are still recognised by Free, Realloc and CheckBlock.
  if (heap != nullptr) heap->alloc_cache_.store(armed ? nullptr : heap->thread_cache_);
}

void HeapAllocator::DrainThreadCaches() {
  if (thread_cache_ != nullptr) thread_cache_->DrainAll();
}

uint32_t HeapAllocator::GetFreeSize() {
  // Drained before lock_ is taken: the cache was given that same lock, which is not recursive.
  DrainThreadCaches();
  ScopedLock<HeapLock> lock(lock_);
  return core_ != nullptr ? core_->FreeBytes() : 0;
}

// Every caller has released lock_ by now, so the hook does not run under it.
void* HeapAllocator::FailedAllocation() {
  if (no_abort_ == 0) (void)CallAbortHook();
  return nullptr;
}

void HeapAllocator::ReportBadBlock(const char* operation, const void* block) {
  char line[160];
  std::snprintf(line, sizeof line, "%s: damaged or foreign block %p in heap \"%s\"", operation,
                block, name_);
  tovKernelPrintf("[ERROR]%s\n", line);
  (void)CallAbortHook();
}

void* HeapAllocator::Alloc(size_t size) {
  // While a heap fault plan counts requests there is no fast path: every
  // request takes the locked one, which counts it.
  if (HeapThreadCache* cache = alloc_cache_.load(std::memory_order_relaxed)) {
    if (void* block = cache->Alloc(size)) return block;
  }
  return AllocLocked(size);
}

// op may run twice, with the lock released in between, so another thread can take the drained room
// first and the answer is then null. The second run needs no test of core_, since thread_cache_
// exists only where there is a core.
template <typename Op>
void* HeapAllocator::Locked(Op op) {
  void* block = nullptr;
  {
    ScopedLock<HeapLock> lock(lock_);
    if (core_ != nullptr) block = op();
  }
  if (block == nullptr && thread_cache_ != nullptr) {
    // What the threads' runs hold may make room: no allocation fails for
    // them.
    thread_cache_->DrainAll();
    ScopedLock<HeapLock> lock(lock_);
    block = op();
  }
  return block;
}

void* HeapAllocator::AllocLocked(size_t size) {
  if (HeapRequestFails()) [[unlikely]] return FailedAllocation();
  return AllocFromCore(size);
}

void* HeapAllocator::AllocFromCore(size_t size) {
  void* block = Locked([this, size] { return core_->Malloc(size, owner_word_); });
  return block != nullptr ? block : FailedAllocation();
}

void HeapAllocator::Free(void* block) {
  if (block == nullptr) return;
  if (!FreeIfOwned(block)) ReportBadBlock("HeapAllocator::Free", block);
}

// A block in a run is settled by the cache, freed or refused; only kNotInRun goes on to the core
// under the lock.
bool HeapAllocator::FreeIfOwned(void* block) {
  if (thread_cache_ != nullptr) {
    const HeapThreadCache::Route route = thread_cache_->Free(block);
    if (route != HeapThreadCache::Route::kNotInRun) return route == HeapThreadCache::Route::kDone;
  }
  // The block's head is most likely out of the cache by now, and nothing
  // under the lock may start before the lock is taken: ask for its line
  // first. (A prefetch reads nothing in the program's sense, and never
  // faults, whatever the address.)
  __builtin_prefetch(
      reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(block) - HeapCore::kChunkOverhead));
  ScopedLock<HeapLock> lock(lock_);
  return core_ != nullptr && core_->CheckAndFree(block, owner_word_);
}

void* HeapAllocator::Realloc(void* block, size_t size) {
  // Alloc does its own counting, so this comes before HeapRequestFails.
  if (block == nullptr) return Alloc(size);
  if (HeapRequestFails()) [[unlikely]] return FailedAllocation();
  if (thread_cache_ != nullptr) {
    const HeapThreadCache::Resize resize = thread_cache_->Realloc(block, size);
    switch (resize.route) {
      case HeapThreadCache::Route::kRefused:
        ReportBadBlock("HeapAllocator::Realloc", block);
        return nullptr;
      case HeapThreadCache::Route::kDone: {
        if (resize.block != nullptr) return resize.block;
        if (size >= HeapCore::kMaxRequest) return FailedAllocation();
        // Its run has no room for it, or the block is another thread's:
        // moved to a new block of wherever one is found.
        // (Counted already, as this Realloc.)
        HeapThreadCache* cache = alloc_cache_.load(std::memory_order_relaxed);
        void* moved = cache != nullptr ? cache->Alloc(size) : nullptr;
        if (moved == nullptr) moved = AllocFromCore(size);
        // AllocFromCore has already called the hook where it applies; the old block is untouched
        // and still valid.
        if (moved == nullptr) return nullptr;
        // Growing from a usable 112 bytes to 5000 copies 112; shrinking to 40 copies 40. The old
        // block is freed only after the copy.
        std::memcpy(moved, block, std::min<size_t>(size, resize.usable));
        Free(block);
        return moved;
      }
      case HeapThreadCache::Route::kNotInRun:
        break;
    }
  }
  // Tells a failed check from a lack of room, since both make the lambda answer null. Check and
  // resize share one hold of the lock, so no other locked operation comes between them.
  bool passed = true;
  void* moved = Locked([this, block, size, &passed]() -> void* {
    if (!core_->CheckBlock(block, owner_word_)) {
      passed = false;
      return nullptr;
    }
    return core_->Realloc(block, size, owner_word_);
  });
  if (core_ == nullptr || !passed) {
    ReportBadBlock("HeapAllocator::Realloc", block);
    return nullptr;
  }
  return moved != nullptr ? moved : FailedAllocation();
}

void* HeapAllocator::Calloc(size_t count, size_t size) {
  if (HeapRequestFails()) [[unlikely]] return FailedAllocation();
  const uint64_t total = static_cast<uint64_t>(count) * size;
  // Dividing back finds a product that wrapped in 64 bits; the last test refuses results past 32
  // bits, such as 0x10000 times 0x10000. A zero count passes and asks for zero bytes.
  if (count != 0 && (size > 0xFFFFFFFFu || total / count != size || total > 0xFFFFFFFFu)) {
    return FailedAllocation();
  }
  HeapThreadCache* cache = alloc_cache_.load(std::memory_order_relaxed);
  void* block = cache != nullptr ? cache->Alloc(total) : nullptr;
  // Goes through Locked and not AllocLocked, which would count the request a second time.
  if (block == nullptr) block = Locked([this, total] { return core_->Malloc(total, owner_word_); });
  if (block == nullptr) return FailedAllocation();
  // A reused chunk still holds old contents, so the bytes are cleared whichever path served them.
  std::memset(block, 0, total);
  return block;
}

void* HeapAllocator::Memalign(size_t alignment, size_t size) {
  if (alignment <= HeapCore::kAlignment) return Alloc(size);
  if (HeapRequestFails()) [[unlikely]] return FailedAllocation();
  void* block =
      Locked([this, alignment, size] { return core_->Memalign(alignment, size, owner_word_); });
  return block != nullptr ? block : FailedAllocation();
}

int32_t HeapAllocator::CheckBlock(const void* block) {
  if (block == nullptr) return 0;
  if (thread_cache_ != nullptr) {
    const HeapThreadCache::Route route = thread_cache_->Check(block);
    if (route != HeapThreadCache::Route::kNotInRun) return route == HeapThreadCache::Route::kDone ? 0 : 1;
  }
  ScopedLock<HeapLock> lock(lock_);
  return core_ != nullptr && core_->CheckBlock(block, owner_word_) ? 0 : 1;
}

HeapAllocator* HeapAllocator::FromBlock(const void* block) {
  // A misaligned address cannot be a block, so it is turned away before its footer is read. The
  // XOR undoes the one that built the owner word: 0xDEADBAEF gives handle 0x400 again.
  if (block == nullptr || (reinterpret_cast<uintptr_t>(block) & (HeapCore::kAlignment - 1)) != 0) {
    return nullptr;
  }
  return HeapAllocatorRegistry::Find(HeapCore::FooterOf(block) ^ HeapCore::kOwnerMask);
}

}  // namespace qel
