#include "framework/runtime/heap/heap_allocator_registry.h"

#include <atomic>
#include <mutex>

namespace qel {
namespace {

constexpr uint32_t kSlotBits = 10;
static_assert((1u << kSlotBits) == HeapAllocatorRegistry::kCapacity);
constexpr uint32_t kSlotMask = HeapAllocatorRegistry::kCapacity - 1;

std::mutex g_guard;
uint32_t g_next_slot = 0;  // guarded by g_guard: where the search for a free slot starts
// Guarded by g_guard: how often each slot has been given out.
uint32_t g_generations[HeapAllocatorRegistry::kCapacity] = {};

}  // namespace

constinit HeapAllocatorRegistry::Slot HeapAllocatorRegistry::slots_[HeapAllocatorRegistry::kCapacity];

uint32_t HeapAllocatorRegistry::Register(HeapAllocator* heap) {
  std::lock_guard<std::mutex> lock(g_guard);
  for (uint32_t n = 0; n < kCapacity; ++n) {
    const uint32_t index = (g_next_slot + n) & kSlotMask;
    Slot& slot = slots_[index];
    if (slot.handle.load(std::memory_order_relaxed) != 0) continue;
    // The generation part is never 0, so no handle is 0.
    uint32_t& generation = g_generations[index];
    generation = (generation + 1) & (0xFFFFFFFFu >> kSlotBits);
    if (generation == 0) generation = 1;
    const uint32_t handle = (generation << kSlotBits) | index;
    slot.heap.store(heap, std::memory_order_relaxed);
    slot.handle.store(handle, std::memory_order_release);
    g_next_slot = index + 1;
    return handle;
  }
  return 0;
}

void HeapAllocatorRegistry::Unregister(uint32_t handle) {
  if (handle == 0) return;
  std::lock_guard<std::mutex> lock(g_guard);
  Slot& slot = slots_[handle & kSlotMask];
  if (slot.handle.load(std::memory_order_relaxed) != handle) return;
  slot.handle.store(0, std::memory_order_release);
  slot.heap.store(nullptr, std::memory_order_relaxed);
}

}  // namespace qel
