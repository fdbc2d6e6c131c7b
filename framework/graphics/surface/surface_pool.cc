/*
 * Serves allocations from one memory region, either through a heap or by replaying offsets that
 * another pool recorded. The constructor's kind decides which of the two parts, heap and offset
 * table, a pool gets, and Alloc picks its path by whether the heap exists. The allocation count
 * doubles as the index into the offset table, so the order of Alloc and Free calls decides which
 * entry is used next. Pools also link themselves into a process-wide list when built and unlink
 * when destroyed.
 */
#include "framework/graphics/surface/surface_pool.h"

#include <cstdio>
#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/surface/pool_allocator.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"

namespace qel {
namespace {

constexpr uint32_t kAttributeRecording = 0x4000;
constexpr uint32_t kAttributeOpenByName = 0x01000200;

struct PoolNode : GlobalHeapObject {
  PoolNode* next = nullptr;
  PoolNode* previous = nullptr;
  SurfacePool* pool = nullptr;
};

struct PoolList {
  Mutex mutex{"TovQelSurfacePoolList"};
  PoolNode head;
  size_t count = 0;
  PoolList() { head.next = head.previous = &head; }
};

// Made on first use and never deleted, so a pool destroyed late in process exit still finds the
// list and its mutex.
PoolList& Pools() {
  static PoolList* const list = new PoolList();
  return *list;
}

SurfacePool* g_default_pool = nullptr;

}  // namespace

SurfacePool::SurfacePool(void* base, uint32_t size, const char* name,
                         const HeapAllocatorOptions* options, int32_t kind)
    : base_(static_cast<uint8_t*>(base)), size_(size), kind_(kind) {
  if (kind == 0 || kind == 1) {
    // Rounds the base up to 16 and takes the skipped bytes off the heap. A base ending in 0x4
    // moves up to 0x10 and loses 12 bytes; a region no larger than the loss gives a heap of size
    // 0.
    const auto start = (reinterpret_cast<uintptr_t>(base) + 15) & ~uintptr_t{15};
    const uintptr_t lost = start - reinterpret_cast<uintptr_t>(base);
    const size_t usable = size > lost ? size - lost : 0;
    GlobalPtr<PoolHeapAllocator> made_allocator =
        MakeGlobal<PoolHeapAllocator>(reinterpret_cast<void*>(start), usable, name, options);
    allocator_ = made_allocator ? made_allocator.Detach() : nullptr;
    if (allocator_ != nullptr) allocator_->SetHeapFlag(1);
  }
  if (kind == 1 || kind == 2) {
    char block_name[32];
    // The buffer holds 31 characters, so a name longer than 25 loses part of the suffix. Kinds 1
    // and 2 build the name the same way, so they still agree on it.
    std::snprintf(block_name, sizeof(block_name), "%sOffset", name != nullptr ? name : "");
    SysmemBlockOptions block_options;
    block_options.attribute = kind == 1 ? kAttributeRecording : kAttributeOpenByName;
    GpuDevice& gpu = Gpu();
    const int32_t id = gpu.SysmemAllocBlock(block_name, kOffsetMemoryType, 4096, &block_options);
    void* table = nullptr;
    if (id >= 0 && gpu.SysmemGetBlockBase(id, &table) == 0 && table != nullptr) {
      offset_block_ = id;
      offsets_ = static_cast<uint32_t*>(table);
      // Bytes of 0xFF make every entry equal kOffsetFree. Kind 2 must not do this, as it would
      // wipe the offsets it is about to read.
      if (kind == 1) std::memset(offsets_, 0xFF, kOffsetEntries * sizeof(uint32_t));
    } else if (id >= 0) {
      (void)gpu.SysmemFreeBlock(id);
    }
  }
  // Measured against the whole region, so alignment loss and whatever the heap keeps for itself
  // count as used from the start.
  peak_use_ = allocator_ != nullptr ? size_ - allocator_->GetFreeSize() : 0;
  if (name != nullptr) {
    const size_t length = std::min<size_t>(std::strlen(name), 63);
    name_ = static_cast<char*>(GlobalAlloc(length + 1));
    if (name_ != nullptr) {
      std::memcpy(name_, name, length);
      name_[length] = '\0';
    }
  }
  PoolList& list = Pools();
  ScopedLock<Mutex> lock(list.mutex);
  GlobalPtr<PoolNode> made = MakeGlobal<PoolNode>();
  if (made != nullptr) {
    PoolNode* node = made.Detach();
    node->pool = this;
    node->previous = list.head.previous;
    node->next = &list.head;
    list.head.previous->next = node;
    list.head.previous = node;
    ++list.count;
  }
}

SurfacePool::~SurfacePool() {
  Surface::ForgetPool(this);
  SurfaceClut::ForgetPool(this);
  delete allocator_;
  allocator_ = nullptr;
  if (offset_block_ >= 0) (void)Gpu().SysmemFreeBlock(offset_block_);
  offset_block_ = -1;
  offsets_ = nullptr;
  GlobalFree(name_);
  name_ = nullptr;
  if (g_default_pool == this) g_default_pool = nullptr;
  PoolList& list = Pools();
  ScopedLock<Mutex> lock(list.mutex);
  for (PoolNode* node = list.head.next; node != &list.head;) {
    // Read before the node may be deleted.
    PoolNode* next = node->next;
    if (node->pool == this) {
      node->previous->next = node->next;
      node->next->previous = node->previous;
      delete node;
      --list.count;
    }
    node = next;
  }
}

void SurfacePool::UpdatePeak() {
  if (allocator_ == nullptr) return;
  // Asks the heap directly: Alloc calls this with mutex_ held, and the pool's own GetFreeSize
  // would take that lock again.
  const uint32_t used = size_ - allocator_->GetFreeSize();
  if (used > peak_use_) peak_use_ = used;
}

void* SurfacePool::Alloc(size_t alignment, size_t size) {
  ScopedLock<Mutex> lock(mutex_);
  // The table holds 1024 entries; the count may also have gone below 0 when
  // more was freed than taken. Neither indexes the table.
  const bool in_table = offsets_ != nullptr && allocation_count_ >= 0 &&
                        allocation_count_ < kOffsetEntries;
  if (allocator_ != nullptr) {
    void* address = allocator_->Alloc(alignment < 16 ? 16 : alignment, size);
    if (address != nullptr) {
      // An entry is written once. If two allocations fill entries 0 and 1 and one is freed, the
      // count is back at 1, and the next allocation leaves entry 1 as it was.
      if (in_table && offsets_[allocation_count_] == kOffsetFree) {
        offsets_[allocation_count_] =
            static_cast<uint32_t>(static_cast<uint8_t*>(address) - base_);
      }
      ++allocation_count_;
    }
    UpdatePeak();
    return address;
  }
  // Without a heap the entry at the current count is the answer and the requested alignment plays
  // no part. An entry still at kOffsetFree gives null and leaves the count alone.
  if (in_table && offsets_[allocation_count_] != kOffsetFree) {
    const uint32_t offset = offsets_[allocation_count_];
    // A recorded place outside the region (a damaged table) is never handed out.
    if (offset >= size_ || size > size_ - offset) return nullptr;
    ++allocation_count_;
    return base_ + offset;
  }
  return nullptr;
}

void SurfacePool::Free(void* address) {
  ScopedLock<Mutex> lock(mutex_);
  if (allocator_ != nullptr) allocator_->Free(address);
  --allocation_count_;
}

bool SurfacePool::AbortsOnFailure() const {
  return allocator_ != nullptr ? allocator_->AbortsOnFailure() : true;
}

uint32_t SurfacePool::GetFreeSize() {
  ScopedLock<Mutex> lock(mutex_);
  return allocator_ != nullptr ? allocator_->GetFreeSize() : 0;
}

SurfacePool* GetDefaultSurfacePool() { return g_default_pool; }
void SetDefaultSurfacePool(SurfacePool* pool) { g_default_pool = pool; }

size_t SurfacePoolCountForTesting() {
  PoolList& list = Pools();
  ScopedLock<Mutex> lock(list.mutex);
  return list.count;
}

}  // namespace qel
