/*
 * Makes, shares and destroys colour tables whose bytes come from a surface pool. A table takes its
 * memory and joins a global linked list in the constructor, gets its colours from Write, and
 * leaves the list when the last Release deletes it. The list lets a pool that goes away reach its
 * tables through ForgetPool, after which Write fails and the destructor frees nothing.
 */
#include "framework/graphics/surface/surface_clut.h"

#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/surface/surface_list.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/heap_allocator_abort_hook.h"

namespace qel {
namespace {

struct ClutList {
  SurfaceClut* head = nullptr;
  size_t count = 0;
};

ClutList& List() {
  // Allocated once and not destroyed, so tables that outlive static destruction can still unlink
  // themselves.
  static ClutList* const list = new ClutList();
  return *list;
}

}  // namespace

SurfaceClut::SurfaceClut(SurfacePool* pool, int32_t entry_format, uint16_t entry_count)
    : PixelFormatInfo(entry_format),
      entry_count_(entry_count),
      table_size_(GetByteSize(entry_count)),
      pool_(pool) {
  if (pool_ != nullptr) {
    memory_ = pool_->Alloc(64, table_size_);
    if (memory_ == nullptr && pool_->AbortsOnFailure()) (void)CallAbortHook();
  }
  ScopedLock<Mutex> lock(SurfaceClutListLock());
  ClutList& list = List();
  next_ = list.head;
  if (list.head != nullptr) list.head->previous_ = this;
  list.head = this;
  ++list.count;
}

SurfaceClut::~SurfaceClut() {
  // Held across the Free as well, so ForgetPool cannot clear the pool between the check and the
  // call.
  ScopedLock<Mutex> lock(SurfaceClutListLock());
  if (pool_ != nullptr && memory_ != nullptr) pool_->Free(memory_);
  memory_ = nullptr;
  ClutList& list = List();
  (previous_ != nullptr ? previous_->next_ : list.head) = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  --list.count;
}

int32_t SurfaceClut::AddRef() {
  return static_cast<int32_t>(ref_count_.fetch_add(1, std::memory_order_relaxed) + 1);
}

int32_t SurfaceClut::Release() {
  const uint32_t before = ref_count_.fetch_sub(1, std::memory_order_acq_rel);
  if (before == 1) {
    delete this;
    return 0;
  }
  // Computed from the earlier count, because another thread may already have deleted the table.
  return static_cast<int32_t>(before - 1);
}

int32_t SurfaceClut::Write(const void* data) {
  if (memory_ == nullptr) return kSurfaceErrorNoMemory;
  std::memcpy(memory_, data, table_size_);
  Gpu().NotifyCpuWrite(memory_, table_size_);
  return kSurfaceOk;
}

void SurfaceClut::ForgetPool(SurfacePool* pool) {
  ScopedLock<Mutex> lock(SurfaceClutListLock());
  for (SurfaceClut* table = List().head; table != nullptr; table = table->next_) {
    if (table->pool_ == pool) {
      table->memory_ = nullptr;
      table->pool_ = nullptr;
    }
  }
}

size_t SurfaceClut::ListedCountForTesting() {
  ScopedLock<Mutex> lock(SurfaceClutListLock());
  return List().count;
}

}  // namespace qel
