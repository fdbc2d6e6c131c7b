/*
 * Makes control blocks in BufferAlloc memory and runs their two countdowns, of which the use count
 * reaching zero sets off the weak one.
 */
#include "framework/runtime/memory/shared_ref.h"

#include <new>

#include "framework/runtime/string/string_alloc.h"

namespace qel {

SharedControlBlock* SharedControlBlock::Create(void* object, DisposeFunction dispose) {
  void* memory = BufferAlloc(sizeof(SharedControlBlock));
  if (memory == nullptr) return nullptr;
  auto* block = ::new (memory) SharedControlBlock;
  block->object = object;
  block->use_count.store(1, std::memory_order_relaxed);
  block->weak_count.store(1, std::memory_order_relaxed);
  block->dispose = dispose;
  return block;
}

bool SharedControlBlock::TryAddUse() {
  uint32_t uses = use_count.load(std::memory_order_relaxed);
  // A failed exchange reloads `uses`, so zero is tested again and a disposed object never regains
  // a use.
  while (uses != 0) {
    if (use_count.compare_exchange_weak(uses, uses + 1, std::memory_order_acq_rel,
                                        std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

void SharedControlBlock::ReleaseUse() {
  if (use_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    dispose(object);
    // This comes after dispose, so the block stays valid while the object is torn down.
    ReleaseWeak();
  }
}

void SharedControlBlock::ReleaseWeak() {
  if (weak_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    this->~SharedControlBlock();
    BufferFree(this);
  }
}

}  // namespace qel
