/*
 * Maps 32-bit handles to heap pointers through a fixed table. Registering and removing serialise
 * on a mutex, while look-ups take no lock and rely on the handle word being published after the
 * pointer. A handle joins a slot index to a generation that changes at each reuse, so one kept
 * after removal does not match the slot's next occupant.
 */
#include "framework/runtime/heap_allocator_registry.h"

#include <atomic>
#include <mutex>

namespace qel {
namespace {

constexpr uint32_t kSlotBits = 10;
static_assert((1u << kSlotBits) == HeapAllocatorRegistry::kCapacity);
constexpr uint32_t kSlotMask = HeapAllocatorRegistry::kCapacity - 1;

// Constant-initialised, so the table works during static initialisation.
struct Slot {
  std::atomic<uint32_t> handle{0};  // 0: free
  std::atomic<HeapAllocator*> heap{nullptr};
  uint32_t generation = 0;  // guarded by g_guard
};

Slot g_slots[HeapAllocatorRegistry::kCapacity];
std::mutex g_guard;
uint32_t g_next_slot = 0;  // guarded by g_guard: where the search for a free slot starts

}  // namespace

uint32_t HeapAllocatorRegistry::Register(HeapAllocator* heap) {
  std::lock_guard<std::mutex> lock(g_guard);
  for (uint32_t n = 0; n < kCapacity; ++n) {
    const uint32_t index = (g_next_slot + n) & kSlotMask;
    Slot& slot = g_slots[index];
    if (slot.handle.load(std::memory_order_relaxed) != 0) continue;
    // The generation part is never 0, so no handle is 0.
    slot.generation = (slot.generation + 1) & (0xFFFFFFFFu >> kSlotBits);
    if (slot.generation == 0) slot.generation = 1;
    // Slot 5 in its first use gives (1 << 10) | 5 = 1029; masking with 1023 gets the 5 back.
    const uint32_t handle = (slot.generation << kSlotBits) | index;
    slot.heap.store(heap, std::memory_order_relaxed);
    // Pairs with the acquire load in Find: a reader that sees this handle also sees the pointer
    // stored before it.
    slot.handle.store(handle, std::memory_order_release);
    // May become 1024; the mask in the search wraps that to slot 0.
    g_next_slot = index + 1;
    return handle;
  }
  return 0;
}

void HeapAllocatorRegistry::Unregister(uint32_t handle) {
  if (handle == 0) return;
  std::lock_guard<std::mutex> lock(g_guard);
  Slot& slot = g_slots[handle & kSlotMask];
  if (slot.handle.load(std::memory_order_relaxed) != handle) return;
  slot.handle.store(0, std::memory_order_release);
  slot.heap.store(nullptr, std::memory_order_relaxed);
}

HeapAllocator* HeapAllocatorRegistry::Find(uint32_t handle) {
  if (handle == 0) return nullptr;
  const Slot& slot = g_slots[handle & kSlotMask];
  if (slot.handle.load(std::memory_order_acquire) != handle) return nullptr;
  return slot.heap.load(std::memory_order_relaxed);
}

}  // namespace qel
