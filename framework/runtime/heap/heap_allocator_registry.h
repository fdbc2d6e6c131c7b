// The table of live heaps: the 32-bit handle that a block's footer names
// (XOR 0xDEADBEEF) maps to its HeapAllocator here, and only a heap found
// here ever receives a block by that route. Internal to the heap.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/runtime/forward.h"

namespace qel {

class HeapAllocatorRegistry {
 public:
  // How many heaps may live at once.
  static constexpr uint32_t kCapacity = 1024;

  // Answers the heap's new handle (never 0), or 0 when the table is full.
  // A handle is not handed out again for a long while after its heap is
  // gone, so a stale footer does not reach a newer heap.
  static uint32_t Register(HeapAllocator* heap);
  static void Unregister(uint32_t handle);
  // The live heap of that handle, or null. Takes no lock: the handle's low
  // bits pick its slot, which answers only to the handle it was given.
  static HeapAllocator* Find(uint32_t handle) {
    const Slot& slot = slots_[handle & (kCapacity - 1)];
    // A free slot holds handle 0, which matches no handle a heap was given.
    if (handle == 0 || slot.handle.load(std::memory_order_acquire) != handle) return nullptr;
    return slot.heap.load(std::memory_order_relaxed);
  }

 private:
  // Constant-initialised, so the table works during static initialisation.
  // 16 bytes, so that a lookup reads one cache line.
  struct alignas(16) Slot {
    std::atomic<uint32_t> handle{0};  // 0: free
    std::atomic<HeapAllocator*> heap{nullptr};
  };
  static Slot slots_[kCapacity];
};

}  // namespace qel
