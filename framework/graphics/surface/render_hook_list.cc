/*
 * Keeps the render hooks in one global array that additions and removals resize and CallAll walks
 * by index. Resize changes storage and capacity but never the count, so its callers keep the count
 * within the capacity.
 */
#include "framework/graphics/surface/render_hook_list.h"

#include "framework/runtime/heap/global_heap.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kCapacityStep = 10;
constexpr uint32_t kShrinkSlack = 20;

struct HookEntry {
  RenderHook function;
  void* argument;
};

struct HookArray {
  HookEntry* entries = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

HookArray g_hooks;

bool Resize(uint32_t capacity) {
  if (capacity == 0) {
    GlobalFree(g_hooks.entries);
    g_hooks.entries = nullptr;
    g_hooks.capacity = 0;
    return true;
  }
  // On failure the old array and its capacity stay in use, because nothing is stored until the
  // result is known to be non-null.
  void* moved = GlobalRealloc(g_hooks.entries, capacity * sizeof(HookEntry));
  if (moved == nullptr) return false;
  g_hooks.entries = static_cast<HookEntry*>(moved);
  g_hooks.capacity = capacity;
  return true;
}

void RemoveAt(uint32_t index) {
  for (uint32_t i = index + 1; i < g_hooks.count; ++i) g_hooks.entries[i - 1] = g_hooks.entries[i];
  // With 9 hooks left and capacity 30, 29 < 30 shrinks the array to 20. The new capacity still
  // exceeds the count by more than 10, so live entries always fit.
  --g_hooks.count;
  // A failed shrink keeps the larger array, which is still sound.
  if (g_hooks.count + kShrinkSlack < g_hooks.capacity) {
    (void)Resize(g_hooks.capacity - kCapacityStep);
  }
}

}  // namespace

void RenderHookList::Add(RenderHook function, void* argument) {
  if (function == nullptr) return;
  for (uint32_t i = 0; i < g_hooks.count; ++i) {
    if (g_hooks.entries[i].function == function && g_hooks.entries[i].argument == argument) return;
  }
  if (g_hooks.count == g_hooks.capacity && !Resize(g_hooks.capacity + kCapacityStep)) {
    tovKernelPrintf("[ERROR]RenderHookList::Add: no memory for the hook\n");
    return;
  }
  g_hooks.entries[g_hooks.count++] = {function, argument};
}

void RenderHookList::Remove(RenderHook function, void* argument) {
  for (uint32_t i = 0; i < g_hooks.count; ++i) {
    if (g_hooks.entries[i].function == function && g_hooks.entries[i].argument == argument) {
      RemoveAt(i);
      return;
    }
  }
}

void RenderHookList::RemoveFunction(RenderHook function) {
  for (uint32_t i = 0; i < g_hooks.count;) {
    // A removal slides the next entry into slot i, so the index advances only when nothing was
    // removed.
    if (g_hooks.entries[i].function == function) {
      RemoveAt(i);
    } else {
      ++i;
    }
  }
}

void RenderHookList::CallAll() {
  // The entry is copied before the call: the hook may move the array.
  for (uint32_t i = 0; i < g_hooks.count; ++i) {
    const HookEntry entry = g_hooks.entries[i];
    entry.function(entry.argument);
  }
}

uint32_t RenderHookList::Count() { return g_hooks.count; }
uint32_t RenderHookList::Capacity() { return g_hooks.capacity; }

void RenderHookList::ResetForTesting() {
  // Resize(0) frees the entries without touching the count, so the count is cleared first.
  g_hooks.count = 0;
  (void)Resize(0);
}

}  // namespace qel
