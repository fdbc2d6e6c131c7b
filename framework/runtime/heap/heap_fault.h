// A test hook of every heap: counts the requests made of the heaps and fails
// the Nth of them, or every one from the Nth on, so that a test can make
// each request of a path the one that finds no room, in turn.
//
// A request is one call of HeapAllocator::Alloc, Realloc, Calloc or Memalign,
// on any heap: the global heap (its front-ends and the object operators go
// there), the framework's decode and plugin heaps, the font rasterizer's
// heap, graphics memory heaps and surface pools. It counts whether or not the
// heap could have served it; Free is never counted and never fails. A
// failed request answers as a full heap does: null, the abort hook called
// unless the heap has no-abort, and Realloc leaves the old block as it was.
// A Realloc of a null block and a Memalign of 16 or less count once, as the
// Alloc they are.
//
// The count is process-wide: every thread's requests take their numbers from
// one atomic counter, in the order they reach it. On the virtual clock that
// order, and so which request is the Nth, is the same on every run.
//
// Off (the default) a request costs one relaxed load and a branch more.
#pragma once

#include <atomic>
#include <cstdint>

namespace qel {

enum class HeapFaultMode : uint8_t {
  kOff,     // nothing counted, nothing failed
  kCount,   // requests counted, none failed
  kOnce,    // the Nth request fails, every other one is served
  kFromOn,  // the Nth request and every later one fail
};

struct HeapFaultPlan {
  HeapFaultMode mode = HeapFaultMode::kOff;
  uint64_t nth = 0;  // 1 is the first request counted
};

// Starts counting from 0 under the plan (N of 0 fails nothing).
void SetHeapFault(const HeapFaultPlan& plan);
// Stops counting and failing; the counts stay readable until the next plan.
void ClearHeapFault();
// Requests counted since the last SetHeapFault.
uint64_t HeapFaultRequests();
// Requests failed since the last SetHeapFault.
uint64_t HeapFaultFailures();

// Reads a plan written as "N" (the Nth request fails) or "N+" (every request
// from the Nth on), N decimal and at least 1: false for anything else, the
// plan unchanged.
[[nodiscard]] bool ParseHeapFault(const char* text, HeapFaultPlan* plan);

namespace internal {

extern constinit std::atomic<bool> g_heap_fault_armed;
// Counts the request; true when the plan fails it.
[[gnu::cold, gnu::noinline]] bool CountHeapRequest();

}  // namespace internal

// Called by the heaps at the start of every request: true when it must fail.
inline bool HeapRequestFails() {
  return internal::g_heap_fault_armed.load(std::memory_order_relaxed) &&
         internal::CountHeapRequest();
}

}  // namespace qel
