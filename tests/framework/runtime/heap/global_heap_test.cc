/*
 * Tests the process-wide heap and the free functions in front of it. GlobalFree and GlobalRealloc
 * accept blocks of other heaps too: the footer of a block names the heap that made it, and the
 * block must go back there. The tests compare free sizes before and after to see which heap was
 * touched, and a ScopedAbortRecorder counts abort calls where damaged or foreign blocks are handed
 * in.
 */
#include "framework/runtime/heap/global_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/heap/heap_core.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"

namespace qel {
namespace {

TEST(GlobalHeapTest, IsTheNamedTenMiBHeap) {
  HeapAllocator* heap = GetGlobalHeap();
  ASSERT_NE(heap, nullptr);
  EXPECT_STREQ(heap->GetName(), "TovQelGlobalHeap");
  uint32_t size = 0;
  heap->GetRange(nullptr, &size);
  // 0xA00000 is 10 * 1024 * 1024 bytes.
  EXPECT_EQ(size, 0xA00000u);
  EXPECT_FALSE(heap->IsCallerMemory());
  EXPECT_FALSE(heap->IsNoAbort());
  GlobalHeap::Init();  // a second call changes nothing
  EXPECT_EQ(GetGlobalHeap(), heap);
}

TEST(GlobalHeapTest, FrontEndsServeFromTheGlobalHeap) {
  HeapAllocator* heap = GetGlobalHeap();
  auto* block = static_cast<uint8_t*>(GlobalAlloc(100));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapAllocator::FromBlock(block), heap);
  MemFill(block, 0x3C, 100);
  block = static_cast<uint8_t*>(GlobalRealloc(block, 5000));
  ASSERT_NE(block, nullptr);
  // The growth from 100 to 5000 bytes may move the block, but its old contents must come along.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0x3C);
  auto* copy = static_cast<uint8_t*>(GlobalCalloc(25, 4));
  ASSERT_NE(copy, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(copy[i], 0);
  MemCopy(copy, block, 100);
  EXPECT_EQ(std::memcmp(copy, block, 100), 0);
  void* aligned = GlobalMemalign(256, 10);
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
  EXPECT_EQ(HeapAllocator::FromBlock(aligned), heap);
  GlobalFree(block);
  GlobalFree(copy);
  GlobalFree(aligned);
  GlobalFree(nullptr);
  void* empty = GlobalRealloc(nullptr, 0);  // a null block is an allocation
  EXPECT_NE(empty, nullptr);
  GlobalFree(empty);
}

TEST(GlobalHeapTest, GlobalFreeReturnsABlockToTheHeapThatMadeIt) {
  ScopedAbortRecorder aborts;
  std::vector<unsigned char> memory(16384 + 16);
  // Rounds up to the next multiple of 16: an address ending in 8 moves on by 8 bytes. The shift is
  // at most 15, which the 16 extra bytes of the vector cover.
  void* base = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(memory.data()) + 15) & ~uintptr_t{15});
  HeapAllocator plugin(base, 16384, "PluginHeap");
  const uint32_t plugin_fresh = plugin.GetFreeSize();
  void* block = plugin.Alloc(200);
  ASSERT_NE(block, nullptr);
  void* global_block = GlobalAlloc(16);  // keeps the global figure steady
  // Read after the global block was made, so that a change from here on could come only from the
  // frees below.
  const uint32_t global_before = GetGlobalHeap()->GetFreeSize();
  GlobalFree(block);
  EXPECT_EQ(plugin.GetFreeSize(), plugin_fresh);
  EXPECT_EQ(GetGlobalHeap()->GetFreeSize(), global_before);
  EXPECT_EQ(aborts.calls(), 0);
  // GlobalRealloc keeps a block in its own heap too.
  void* again = plugin.Alloc(40);
  void* grown = GlobalRealloc(again, 400);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(HeapAllocator::FromBlock(grown), &plugin);
  GlobalFree(grown);
  GlobalFree(global_block);
  EXPECT_EQ(plugin.GetFreeSize(), plugin_fresh);
}

// GlobalFree tries the global heap first for a block inside its range; what
// fails its block check there must still reach the heap its footer names,
// or the abort hook.
TEST(GlobalHeapTest, ABlockInsideTheGlobalRangeStillGoesWhereItsFooterSays) {
  ScopedAbortRecorder aborts;
  void* range = GlobalAlloc(16384);
  ASSERT_NE(range, nullptr);
  {
    // This heap lives inside a block of the global heap. The inner scope destroys it before that
    // block is freed.
    HeapAllocator inner(range, 16384, "InnerHeap");
    const uint32_t inner_fresh = inner.GetFreeSize();
    void* block = inner.Alloc(100);
    ASSERT_NE(block, nullptr);
    // Both ranges contain the block, so the address alone cannot tell the owner; this makes sure
    // the test really meets that case.
    ASSERT_TRUE(GetGlobalHeap()->Owns(block));
    const uint32_t global_before = GetGlobalHeap()->GetFreeSize();
    GlobalFree(block);
    EXPECT_EQ(inner.GetFreeSize(), inner_fresh);
    EXPECT_EQ(GetGlobalHeap()->GetFreeSize(), global_before);
    EXPECT_EQ(aborts.calls(), 0);
  }
  GlobalFree(range);

  auto* damaged = static_cast<uint8_t*>(GlobalAlloc(9));
  ASSERT_NE(damaged, nullptr);
  damaged[9] = 'x';  // one byte past the request
  const uint32_t global_before = GetGlobalHeap()->GetFreeSize();
  // The overrun must be noticed here: the hook is called once and the block is not returned, so
  // the free size stays the same.
  GlobalFree(damaged);
  EXPECT_EQ(aborts.calls(), 1);
  EXPECT_EQ(GetGlobalHeap()->GetFreeSize(), global_before) << "a damaged block is left alone";
}

TEST(GlobalHeapTest, ABlockNamingNoLiveHeapGoesToTheAbortHook) {
  ScopedAbortRecorder aborts;
  // A chunk-shaped block whose footer names no heap.
  alignas(16) uint32_t words[12] = {};
  // The chunk starts at words[2] and its 32 bytes are 8 words, which puts the footer at words[10].
  // The block begins 8 bytes into the chunk, at words[4], which is 16-byte aligned because the
  // array is.
  words[3] = 32 | HeapCore::kInUse | HeapCore::kPrevInUse;  // head of a 32-byte chunk at words[2]
  words[10] = 0x0BADF00D;                                    // its footer
  void* block = &words[4];
  EXPECT_EQ(HeapAllocator::FromBlock(block), nullptr);
  GlobalFree(block);
  EXPECT_EQ(aborts.calls(), 1);
  // Realloc has no heap to ask either: it answers null and adds the second abort call.
  EXPECT_EQ(GlobalRealloc(block, 10), nullptr);
  EXPECT_EQ(aborts.calls(), 2);
  EXPECT_EQ(words[10], 0x0BADF00Du) << "nothing was written";
}

struct Widget : GlobalHeapObject {
  int values[10] = {};
};

TEST(GlobalHeapTest, GlobalHeapObjectsLiveOnTheGlobalHeap) {
  // Assigning null below must destroy the widget and return its memory, bringing the free size
  // back to exactly this figure.
  const uint32_t before = GetGlobalHeap()->GetFreeSize();
  GlobalPtr<Widget> one = MakeGlobal<Widget>();
  ASSERT_TRUE(one);
  EXPECT_EQ(HeapAllocator::FromBlock(one.Get()), GetGlobalHeap());
  EXPECT_LT(GetGlobalHeap()->GetFreeSize(), before);
  one = nullptr;
  EXPECT_EQ(GetGlobalHeap()->GetFreeSize(), before);
}

}  // namespace
}  // namespace qel
