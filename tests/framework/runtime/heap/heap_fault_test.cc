/*
 * Checks the fault switch that numbers allocation requests and makes chosen ones return null, on
 * private heaps and on the global heap. ScopedHeapFault puts a mode and a request number in force
 * until its scope ends; HeapFaultRequests and HeapFaultFailures report what happened under it. The
 * plan is tied to no single heap or thread, so the order of requests decides which one fails.
 * Blocks that must exist whatever the plan are allocated before it is set.
 */
#include "framework/runtime/heap/heap_fault.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"

namespace qel {
namespace {

// A heap over memory of the test's own.
class OwnHeap {
 public:
  explicit OwnHeap(const HeapAllocatorOptions* options = nullptr)
      : memory_(kSize + 16), heap_(Aligned(), kSize, "HeapFaultTest", options) {}
  HeapAllocator& heap() { return heap_; }

 private:
  static constexpr size_t kSize = 64 * 1024;
  void* Aligned() {
    const uintptr_t p = reinterpret_cast<uintptr_t>(memory_.data());
    // Rounds up to a multiple of 16: an address ending in 0x8 moves up 8 bytes. The shift is at
    // most 15, so the 16 spare bytes keep all of kSize inside the vector.
    return reinterpret_cast<void*>((p + 15) & ~uintptr_t{15});
  }
  // Must stay declared before heap_: the heap is built over these bytes and must be destroyed
  // before them.
  std::vector<unsigned char> memory_;
  HeapAllocator heap_;
};

TEST(HeapFaultTest, CountingCountsEveryKindOfRequestAndFailsNone) {
  OwnHeap own;
  HeapAllocator& heap = own.heap();
  ScopedHeapFault fault(HeapFaultMode::kCount, 0);
  void* a = heap.Alloc(40);
  void* b = heap.Calloc(4, 10);
  void* c = heap.Memalign(64, 100);
  void* d = heap.Memalign(8, 100);  // a plain allocation: counted once
  a = heap.Realloc(a, 400);
  void* e = heap.Realloc(nullptr, 16);  // an allocation: counted once
  heap.Free(a);
  heap.Free(b);
  heap.Free(c);
  heap.Free(d);
  heap.Free(e);
  heap.Free(nullptr);
  // Alloc, Calloc, two Memaligns and two Reallocs make six; the frees add nothing.
  EXPECT_EQ(6u, HeapFaultRequests());
  EXPECT_EQ(0u, HeapFaultFailures());
  for (void* block : {a, b, c, d, e}) EXPECT_NE(nullptr, block);
}

TEST(HeapFaultTest, OnceFailsOnlyTheNthRequest) {
  OwnHeap own;
  HeapAllocator& heap = own.heap();
  ScopedHeapFault fault(HeapFaultMode::kOnce, 3);
  std::vector<void*> blocks;
  for (int i = 0; i < 6; ++i) blocks.push_back(heap.Alloc(32));
  // Requests are numbered from 1, so the third is index 2.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(i == 2, blocks[i] == nullptr) << "request " << i + 1;
  for (void* block : blocks) heap.Free(block);
  EXPECT_EQ(6u, HeapFaultRequests());
  EXPECT_EQ(1u, HeapFaultFailures());
}

TEST(HeapFaultTest, FromOnFailsTheNthAndEveryLaterRequestOfEveryKind) {
  OwnHeap own;
  HeapAllocator& heap = own.heap();
  // Allocated before the plan is set, so it neither counts nor fails.
  void* kept = heap.Alloc(24);
  std::memset(kept, 0x5A, 24);
  ScopedHeapFault fault(HeapFaultMode::kFromOn, 2);
  void* first = heap.Alloc(32);
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(nullptr, heap.Alloc(32));
  EXPECT_EQ(nullptr, heap.Calloc(2, 8));
  EXPECT_EQ(nullptr, heap.Memalign(128, 64));
  // A reallocation that fails leaves the block as it was.
  EXPECT_EQ(nullptr, heap.Realloc(kept, 4000));
  for (int i = 0; i < 24; ++i) EXPECT_EQ(0x5A, static_cast<unsigned char*>(kept)[i]);
  // Failed requests count as well: one success and four failures.
  EXPECT_EQ(5u, HeapFaultRequests());
  EXPECT_EQ(4u, HeapFaultFailures());
  heap.Free(first);
  heap.Free(kept);
}

TEST(HeapFaultTest, AFailedRequestCallsTheAbortHookUnlessTheHeapHasNoAbort) {
  HeapAllocatorOptions no_abort{};
  no_abort.no_abort = 1;
  OwnHeap plain;
  OwnHeap quiet(&no_abort);
  ScopedAbortRecorder recorder;
  // One plan covers both heaps, so the first request on each fails.
  ScopedHeapFault fault(HeapFaultMode::kFromOn, 1);
  EXPECT_EQ(nullptr, plain.heap().Alloc(16));
  EXPECT_EQ(1, recorder.calls());
  EXPECT_EQ(nullptr, quiet.heap().Alloc(16));
  // Still 1: the quiet heap returned null without calling the hook.
  EXPECT_EQ(1, recorder.calls());
}

// The global heap serves small blocks from each thread's own runs, without
// its lock: those requests count and fail too, from any thread.
TEST(HeapFaultTest, TheGlobalHeapsRequestsCountOnEveryThread) {
  ScopedHeapFault fault(HeapFaultMode::kFromOn, 5);
  std::vector<void*> blocks;
  for (int i = 0; i < 4; ++i) blocks.push_back(GlobalAlloc(48));
  std::thread other([] { EXPECT_EQ(nullptr, GlobalAlloc(48)); });
  // Joining here fixes the numbering: four requests pass above, the thread makes the fifth, and
  // the two below are the sixth and seventh.
  other.join();
  EXPECT_EQ(nullptr, GlobalAlloc(48));
  EXPECT_EQ(nullptr, GlobalMemalign(256, 48));
  EXPECT_EQ(7u, HeapFaultRequests());
  for (void* block : blocks) {
    EXPECT_NE(nullptr, block);
    GlobalFree(block);
  }
}

// A block of a thread's run that must move to grow is one request, not two.
TEST(HeapFaultTest, AReallocationThatMovesAGlobalBlockCountsOnce) {
  void* block = GlobalAlloc(48);
  ASSERT_NE(nullptr, block);
  std::memset(block, 0x3C, 48);
  ScopedHeapFault fault(HeapFaultMode::kCount, 0);
  void* moved = GlobalRealloc(block, 24000);
  ASSERT_NE(nullptr, moved);
  // Byte 47 is the last of the original 48, so the whole old content was carried over.
  EXPECT_EQ(0x3C, static_cast<unsigned char*>(moved)[47]);
  EXPECT_EQ(1u, HeapFaultRequests());
  GlobalFree(moved);
}

TEST(HeapFaultTest, ClearingStopsFailingAndKeepsTheCounts) {
  {
    ScopedHeapFault fault(HeapFaultMode::kFromOn, 1);
    EXPECT_EQ(nullptr, GlobalAlloc(8));
  }
  void* block = GlobalAlloc(8);
  EXPECT_NE(nullptr, block);
  GlobalFree(block);
  // The request made after the scope ended is not in the count.
  EXPECT_EQ(1u, HeapFaultRequests());
  EXPECT_EQ(1u, HeapFaultFailures());
}

TEST(HeapFaultTest, AnNthOfZeroFailsNothing) {
  // Numbering starts at 1, so zero matches no request, though requests are still counted.
  ScopedHeapFault fault(HeapFaultMode::kFromOn, 0);
  void* block = GlobalAlloc(8);
  EXPECT_NE(nullptr, block);
  GlobalFree(block);
  EXPECT_EQ(1u, HeapFaultRequests());
}

TEST(HeapFaultTest, PlansReadFromText) {
  struct Case {
    const char* text;
    bool read;
    HeapFaultMode mode;
    uint64_t nth;
  };
  // Bare decimal digits mean kOnce and one trailing plus means kFromOn. Zero, signs, spaces, hex
  // and numbers too large for 64 bits are refused, leaving the plan at kOff and 0.
  const Case kCases[] = {{"1", true, HeapFaultMode::kOnce, 1},
                         {"1403", true, HeapFaultMode::kOnce, 1403},
                         {"17+", true, HeapFaultMode::kFromOn, 17},
                         {"0", false, HeapFaultMode::kOff, 0},
                         {"0+", false, HeapFaultMode::kOff, 0},
                         {"", false, HeapFaultMode::kOff, 0},
                         {"+", false, HeapFaultMode::kOff, 0},
                         {"-3", false, HeapFaultMode::kOff, 0},
                         {" 3", false, HeapFaultMode::kOff, 0},
                         {"3 ", false, HeapFaultMode::kOff, 0},
                         {"3x", false, HeapFaultMode::kOff, 0},
                         {"3++", false, HeapFaultMode::kOff, 0},
                         {"0x10", false, HeapFaultMode::kOff, 0},
                         {"99999999999999999999999", false, HeapFaultMode::kOff, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // A fresh plan for each case, so a refused text cannot pass or fail on values left by the one
    // before.
    HeapFaultPlan plan;
    EXPECT_EQ(c.read, ParseHeapFault(c.text, &plan));
    EXPECT_EQ(c.mode, plan.mode);
    EXPECT_EQ(c.nth, plan.nth);
  }
  HeapFaultPlan plan;
  EXPECT_FALSE(ParseHeapFault(nullptr, &plan));
}

}  // namespace
}  // namespace qel
