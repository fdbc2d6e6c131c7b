/*
 * Checks the shared buffers that wrap a block of memory: two kinds of view that leave the memory
 * alone, and a heap buffer that frees its block when the last reference goes. The factories report
 * failure through an empty reference. An allocation probe makes chosen allocations fail, and the
 * free size of a private heap shows where a block was returned.
 */
#include "framework/runtime/memory/mem_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/memory/mem_buffer_const_view.h"
#include "framework/runtime/memory/mem_buffer_heap.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;

TEST(MemBufferTest, AViewShowsWritableMemoryItDoesNotOwn) {
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SharedRef<MemBuffer> view = MakeSharedMemBufferView(bytes, sizeof(bytes));
  ASSERT_TRUE(view);
  EXPECT_EQ(bytes, view->Data());
  EXPECT_EQ(bytes, view->ConstData());
  EXPECT_EQ(8u, view->Size());
  EXPECT_EQ(1u, view.UseCount());
  view->Data()[0] = 9;
  EXPECT_EQ(9, bytes[0]);
  view.Reset();  // The bytes are the stack's: freeing them would crash here.
}

TEST(MemBufferTest, AConstViewAnswersNullForWritableData) {
  static const uint8_t kBytes[] = {'P', 'I', 'K', 0};
  SharedRef<MemBuffer> view = MakeSharedConstMemBufferView(kBytes, sizeof(kBytes));
  ASSERT_TRUE(view);
  // Null here means read-only, not empty, so callers that want to write must test Data() even when
  // Size() is not 0.
  EXPECT_EQ(nullptr, view->Data());
  EXPECT_EQ(kBytes, view->ConstData());
  EXPECT_EQ(4u, view->Size());
}

TEST(MemBufferTest, NullMemoryGivesAnEmptyReferenceAndAllocatesNothing) {
  BufferAllocProbe probe;
  EXPECT_FALSE(MakeSharedMemBufferView(nullptr, 16));
  EXPECT_FALSE(MakeSharedConstMemBufferView(nullptr, 16));
  EXPECT_EQ(0, probe.Calls());
}

TEST(MemBufferTest, AFailedAllocationGivesAnEmptyReference) {
  uint8_t bytes[4] = {};
  for (int failing_call : {1, 2}) {  // The buffer object, then its control block.
    SCOPED_TRACE(failing_call);
    // With the value 2 the first buffer object already exists when its control block fails, and
    // the caller must still get an empty reference.
    BufferAllocProbe probe(failing_call);
    EXPECT_FALSE(MakeSharedMemBufferView(bytes, sizeof(bytes)));
    EXPECT_FALSE(MakeSharedConstMemBufferView(bytes, sizeof(bytes)));
  }
}

TEST(MemBufferTest, AHeapBufferFreesItsGlobalBlockWhenDisposed) {
  auto* block = static_cast<uint8_t*>(GlobalAlloc(32));
  ASSERT_NE(nullptr, block);
  std::memset(block, 0x5A, 32);
  SharedRef<MemBuffer> buffer = MakeSharedHeapMemBuffer(block, 32, nullptr);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(block, buffer->Data());
  EXPECT_EQ(32u, buffer->Size());
  SharedRef<MemBuffer> copy = buffer;
  buffer.Reset();
  // The first Reset left one use, so the last byte must still hold the fill pattern.
  EXPECT_EQ(0x5A, copy->ConstData()[31]);
  copy.Reset();  // The block goes now; the leak checker would report it otherwise.
}

TEST(MemBufferTest, AHeapBufferFreesItsBlockIntoThePluginHeapThatMadeIt) {
  alignas(16) static uint8_t memory[64 * 1024];
  HeapAllocatorOptions options = {};
  options.no_abort = 1;
  HeapAllocator heap(memory, sizeof(memory), "TovQelTestPluginHeap", &options);
  ASSERT_TRUE(heap.HasCore());
  const uint32_t free_before = heap.GetFreeSize();
  void* block = heap.Alloc(4096);
  ASSERT_NE(nullptr, block);
  // Shows that the allocation changed the free size; otherwise the equality at the end would prove
  // nothing.
  ASSERT_LT(heap.GetFreeSize(), free_before);
  // Declared after the heap, so that even on an early return the buffer goes first and can still
  // free its block into it.
  SharedRef<MemBuffer> buffer = MakeSharedHeapMemBuffer(block, 4096, &heap);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(&heap, static_cast<HeapMemBuffer*>(buffer.Get())->Heap());
  buffer.Reset();
  EXPECT_EQ(free_before, heap.GetFreeSize());
}

TEST(MemBufferTest, AHeapBufferThatCannotBeMadeLeavesTheBlockWithTheCaller) {
  void* block = GlobalAlloc(16);
  ASSERT_NE(nullptr, block);
  {
    // The buffer object is made and its control block fails. Ownership of the block passes only on
    // success, so discarding the half-made buffer must not free it. The inner scope ends the probe
    // before the block is used again.
    BufferAllocProbe probe(/*fail_from=*/2);
    EXPECT_FALSE(MakeSharedHeapMemBuffer(block, 16, nullptr));
  }
  std::memset(block, 0, 16);  // Still the caller's and still valid.
  GlobalFree(block);
}

}  // namespace
}  // namespace qel
