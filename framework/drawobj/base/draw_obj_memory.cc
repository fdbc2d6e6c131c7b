/*
 * Passes allocations to the global heap; while armed, the countdown falls by one per call and the
 * call that brings it to zero answers null.
 */
#include "framework/drawobj/base/draw_obj_memory.h"

#include "framework/drawobj/base/draw_obj_memory_testing.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {
namespace {

int g_fail_countdown = 0;

}  // namespace

void* DrawObjAlloc(size_t size) {
  if (g_fail_countdown > 0 && --g_fail_countdown == 0) return nullptr;
  return GlobalAlloc(size);
}

void DrawObjFree(void* block) { GlobalFree(block); }

void FailDrawObjAllocForTesting(int nth) { g_fail_countdown = nth > 0 ? nth : 0; }

}  // namespace qel
