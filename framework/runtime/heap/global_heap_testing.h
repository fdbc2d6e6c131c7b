// Global-heap helpers for tests, benchmarks and fuzz drivers; never for the
// libraries (scripts/check-global-new refuses the include there).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_fault.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// MakeGlobal for code that cannot go on without the object: a test's or a
// benchmark's own set-up. An exhausted heap stops the program with a line.
// The caller owns the object.
template <typename T, typename... Args>
T* NewForTest(Args&&... args) {
  GlobalPtr<T> made = MakeGlobal<T>(std::forward<Args>(args)...);
  if (!made) {
    std::fprintf(stderr, "NewForTest: the global heap is exhausted\n");
    std::abort();
  }
  return made.Detach();
}

// The same, owned by a std::unique_ptr.
template <typename T, typename... Args>
std::unique_ptr<T> UniqueForTest(Args&&... args) {
  return std::unique_ptr<T>(NewForTest<T>(std::forward<Args>(args)...));
}

// What a class's own Create made, in the same way.
template <typename T>
std::unique_ptr<T> TakeForTest(GlobalPtr<T> made) {
  if (!made) {
    std::fprintf(stderr, "TakeForTest: nothing was made\n");
    std::abort();
  }
  return made.Take();
}

// MakeShared in the same way.
template <typename T, typename... Args>
SharedRef<T> SharedForTest(Args&&... args) {
  MustTest<SharedRef<T>> made = MakeShared<T>(std::forward<Args>(args)...);
  if (!made) {
    std::fprintf(stderr, "SharedForTest: the global heap is exhausted\n");
    std::abort();
  }
  return made.Take();
}

// Holds every block the global heap can give (large blocks first, down to
// the smallest chunk) but one of `room` bytes, so that a path run meanwhile
// has that much room in one piece and nothing more. The blocks go back when
// the fill is destroyed.
class GlobalHeapFill {
 public:
  explicit GlobalHeapFill(uint32_t room = 0) {
    void* kept = room != 0 ? GlobalAlloc(room) : nullptr;
    has_room_ = room == 0 || kept != nullptr;
    for (uint32_t size = 1u << 20; size >= kSmallest; size /= 2) {
      while (void* block = GlobalAlloc(size)) blocks_.push_back(block);
    }
    GlobalFree(kept);
  }
  ~GlobalHeapFill() {
    for (void* block : blocks_) GlobalFree(block);
  }
  GlobalHeapFill(const GlobalHeapFill&) = delete;
  GlobalHeapFill& operator=(const GlobalHeapFill&) = delete;

  // False when the heap had no room of that size in one piece to leave.
  bool HasRoom() const { return has_room_; }

 private:
  // A request of 8 bytes takes the smallest chunk there is.
  static constexpr uint32_t kSmallest = 8;
  std::vector<void*> blocks_;
  bool has_room_ = true;
};

// A heap fault plan (heap_fault.h) for the length of a scope.
class ScopedHeapFault {
 public:
  explicit ScopedHeapFault(const HeapFaultPlan& plan) { SetHeapFault(plan); }
  ScopedHeapFault(HeapFaultMode mode, uint64_t nth) : ScopedHeapFault(HeapFaultPlan{mode, nth}) {}
  ~ScopedHeapFault() { ClearHeapFault(); }
  ScopedHeapFault(const ScopedHeapFault&) = delete;
  ScopedHeapFault& operator=(const ScopedHeapFault&) = delete;
};

}  // namespace qel
