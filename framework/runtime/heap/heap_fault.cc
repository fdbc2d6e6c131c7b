/*
 * Numbers heap requests with one atomic counter and decides, by the plan in force, which of them
 * fail. SetHeapFault stores the plan while the armed flag is down and raises the flag last;
 * HeapRequestFails calls CountHeapRequest only when it reads that flag as set. ClearHeapFault
 * lowers it and leaves the counts alone.
 */
#include "framework/runtime/heap/heap_fault.h"

#include <cerrno>
#include <cstdlib>

#include "framework/runtime/heap/heap_allocator_internal.h"

namespace qel {
namespace {

std::atomic<HeapFaultMode> g_mode{HeapFaultMode::kOff};
std::atomic<uint64_t> g_nth{0};
std::atomic<uint64_t> g_requests{0};
std::atomic<uint64_t> g_failures{0};

}  // namespace

namespace internal {

constinit std::atomic<bool> g_heap_fault_armed{false};

bool CountHeapRequest() {
  const uint64_t n = g_requests.fetch_add(1, std::memory_order_relaxed) + 1;
  const uint64_t nth = g_nth.load(std::memory_order_relaxed);
  bool fails = false;
  switch (g_mode.load(std::memory_order_relaxed)) {
    case HeapFaultMode::kOnce:
      fails = nth != 0 && n == nth;
      break;
    case HeapFaultMode::kFromOn:
      // Without the zero test an nth of 0 would fail every request, since n starts at 1.
      fails = nth != 0 && n >= nth;
      break;
    case HeapFaultMode::kOff:
    case HeapFaultMode::kCount:
      break;
  }
  if (fails) g_failures.fetch_add(1, std::memory_order_relaxed);
  return fails;
}

}  // namespace internal

void SetHeapFault(const HeapFaultPlan& plan) {
  internal::g_heap_fault_armed.store(false, std::memory_order_seq_cst);
  g_requests.store(0, std::memory_order_relaxed);
  g_failures.store(0, std::memory_order_relaxed);
  g_nth.store(plan.nth, std::memory_order_relaxed);
  g_mode.store(plan.mode, std::memory_order_relaxed);
  const bool armed = plan.mode != HeapFaultMode::kOff;
  // Fast paths off before the first request is counted, on again after the
  // last.
  if (armed) OnHeapFaultArmed(true);
  internal::g_heap_fault_armed.store(armed, std::memory_order_seq_cst);
  if (!armed) OnHeapFaultArmed(false);
}

void ClearHeapFault() {
  internal::g_heap_fault_armed.store(false, std::memory_order_seq_cst);
  g_mode.store(HeapFaultMode::kOff, std::memory_order_relaxed);
  OnHeapFaultArmed(false);
}

uint64_t HeapFaultRequests() { return g_requests.load(std::memory_order_relaxed); }

uint64_t HeapFaultFailures() { return g_failures.load(std::memory_order_relaxed); }

bool ParseHeapFault(const char* text, HeapFaultPlan* plan) {
  // strtoull would skip blanks and accept a sign, so the first character must be a digit from 1 to
  // 9: "0", "07" and "-1" all end here.
  if (text == nullptr || *text < '1' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long nth = std::strtoull(text, &end, 10);
  // A number too large for unsigned long long sets errno to ERANGE.
  if (errno != 0) return false;
  HeapFaultMode mode = HeapFaultMode::kOnce;
  // "12+" stops at the plus and gives kFromOn with nth 12; "12+x" fails the end test below.
  if (*end == '+') {
    mode = HeapFaultMode::kFromOn;
    ++end;
  }
  if (*end != '\0') return false;
  plan->mode = mode;
  plan->nth = nth;
  return true;
}

}  // namespace qel
