/*
 * Tests HeapAllocator over memory from the caller and over a platform block it allocates itself:
 * its sizes, guard bytes, block checks, failure reports and use from several threads. Two settings
 * are shared by the whole process, the abort hook and the table of platform calls. Scoped objects
 * install them and take them out again, so they are declared before the heap whose calls they
 * should see. Free size before and after an operation shows what it took or gave back, and
 * Validate returns null while the core's structure is sound.
 */
#include "framework/runtime/heap/heap_allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/runtime/heap/heap_allocator_internal.h"
#include "framework/runtime/heap/heap_core.h"
#include "platform/sysmem/sysmem_testing.h"
#include "platform/sysmem/tov_sysmem.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"

namespace qel {
namespace {

// Free bytes of a fresh heap: all but the core's header (8 bytes of
// alignment and the 480-byte header chunk).
constexpr uint32_t kHeader = 488;

// Caller memory for a heap, 16-byte aligned.
class CallerMemory {
 public:
  // Rounding up to 16 loses at most 15 bytes, so the 16 extra ones keep `size` bytes usable behind
  // data().
  explicit CallerMemory(size_t size) : bytes_(size + 16) {}
  // Rounds up to the next multiple of 16: 0x1008 becomes 0x1010, and 0x1010 stays. The vector is
  // never resized, so each call gives the same address.
  void* data() {
    const uintptr_t p = reinterpret_cast<uintptr_t>(bytes_.data());
    return reinterpret_cast<void*>((p + 15) & ~uintptr_t{15});
  }

 private:
  std::vector<unsigned char> bytes_;
};

// Records what heaps ask of the platform, passing each call on.
struct PlatformRecord {
  std::string name;
  uint32_t memory_type = 0;
  uint32_t size = 0;
  int allocs = 0;
  int frees = 0;
};
// Global because the platform calls are plain function pointers and carry no context of their own.
PlatformRecord g_record;

// Writes the record before passing the call on, so an allocation that fails is counted too.
int32_t RecordAlloc(const char* name, uint32_t memory_type, uint32_t size,
                    const TovSysmemOptions* options) {
  g_record.name = name;
  g_record.memory_type = memory_type;
  g_record.size = size;
  ++g_record.allocs;
  return tovSysmemAllocBlock(name, memory_type, size, options);
}
int32_t RecordFree(int32_t id) {
  ++g_record.frees;
  return tovSysmemFreeBlock(id);
}
constexpr HeapPlatformCalls kRecordingCalls = {&RecordAlloc, &tovSysmemGetBlockBase, &RecordFree};

class ScopedPlatformRecord {
 public:
  // Clears the record so that counts start at zero for each scope. A heap must end inside this
  // scope for its free to be counted.
  ScopedPlatformRecord() {
    g_record = PlatformRecord();
    SetHeapPlatformCallsForTesting(&kRecordingCalls);
  }
  ~ScopedPlatformRecord() { SetHeapPlatformCallsForTesting(nullptr); }
};

TEST(HeapAllocatorTest, AHeapOverCallerMemoryUsesItAndLeavesItToTheCaller) {
  ScopedPlatformRecord record;
  CallerMemory memory(1000);
  {
    HeapAllocator heap(memory.data(), 1000, "TestHeap");
    void* base = nullptr;
    uint32_t size = 0;
    heap.GetRange(&base, &size);
    EXPECT_EQ(base, memory.data());
    // The range is rounded down to a multiple of 16: 1000 becomes 992, which leaves 504 bytes free
    // behind the header.
    EXPECT_EQ(size, 992u);
    EXPECT_TRUE(heap.IsCallerMemory());
    EXPECT_EQ(heap.GetFreeSize(), 992u - kHeader);
    EXPECT_EQ(heap.GetType(), 0);
    EXPECT_EQ(heap.GetMemoryKind(), 0);
    EXPECT_STREQ(heap.GetName(), "TestHeap");
    void* block = heap.Alloc(100);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(heap.Owns(block));
    heap.Free(block);
  }
  EXPECT_EQ(g_record.allocs, 0);
  EXPECT_EQ(g_record.frees, 0);
  std::memset(memory.data(), 0, 1000);  // still the caller's (ASan would object otherwise)
}

TEST(HeapAllocatorTest, AHeapWithoutBaseAllocatesAPageRoundedPlatformBlock) {
  struct Case {
    const char* name;
    int32_t memory_kind;  // -1: no options
    uint32_t memory_type;
  } cases[] = {{"no options", -1, 0x0C20D060},
               {"kind 0", 0, 0x0C20D060},
               {"kind 1", 1, 0x0E20D060},
               {"kind 2", 2, 0x0C20D060}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedPlatformRecord record;
    // Compared as a difference, so blocks that were already live do not matter.
    const int blocks_before = platform::SysmemLiveBlocks();
    {
      HeapAllocatorOptions options = {};
      options.memory_kind = c.memory_kind;
      // The -1 exists only in this table; it becomes a null options pointer and is never passed as
      // a kind.
      HeapAllocator heap(nullptr, 5000, "OwnBlockHeap", c.memory_kind < 0 ? nullptr : &options);
      EXPECT_EQ(g_record.allocs, 1);
      // The platform block is rounded up to whole pages, 5000 to 8192, while the heap's own range
      // is 5000 rounded down to 16, which is 4992. The rest of the last page is not used.
      EXPECT_EQ(g_record.size, 8192u);
      EXPECT_EQ(g_record.memory_type, c.memory_type);
      EXPECT_EQ(g_record.name, "OwnBlockHeap");
      EXPECT_EQ(heap.GetMemoryKind(), c.memory_kind < 0 ? 0 : c.memory_kind);
      uint32_t size = 0;
      heap.GetRange(nullptr, &size);
      EXPECT_EQ(size, 4992u);
      EXPECT_EQ(heap.GetFreeSize(), 4992u - kHeader);
      EXPECT_FALSE(heap.IsCallerMemory());
      EXPECT_EQ(platform::SysmemLiveBlocks(), blocks_before + 1);
    }
    // The heap has ended but the recording calls are still installed, so its one free is seen
    // here.
    EXPECT_EQ(g_record.frees, 1);
    EXPECT_EQ(platform::SysmemLiveBlocks(), blocks_before);
  }
}

TEST(HeapAllocatorTest, WithoutAPlatformBlockEveryAllocationFails) {
  ScopedAbortRecorder aborts;
  // Makes the heap's own block allocation fail, so it is constructed without a core.
  platform::SysmemFailAllocation(1);
  HeapAllocator heap(nullptr, 65536, "NoBlockHeap");
  EXPECT_FALSE(heap.HasCore());
  EXPECT_EQ(heap.Alloc(16), nullptr);
  EXPECT_EQ(heap.Memalign(64, 16), nullptr);
  EXPECT_EQ(heap.Calloc(2, 16), nullptr);
  EXPECT_EQ(heap.Realloc(nullptr, 16), nullptr);
  EXPECT_EQ(heap.GetFreeSize(), 0u);
  // One call for each of the four refused requests; failing to get the platform block adds none.
  EXPECT_EQ(aborts.calls(), 4);
}

TEST(HeapAllocatorTest, ARangeOf536BytesOrLessHasNoCore) {
  CallerMemory memory(600);
  // 536 rounds down to 528, which leaves only 40 bytes behind the 488 of the header, too few for a
  // core. 600 rounds down to 592 and leaves 104.
  HeapAllocator small(memory.data(), 536, "Small");
  EXPECT_FALSE(small.HasCore());
  EXPECT_EQ(small.Alloc(0), nullptr);
  HeapAllocator enough(memory.data(), 600, "Enough");
  EXPECT_TRUE(enough.HasCore());
}

TEST(HeapAllocatorTest, ANameIsCutTo31Characters) {
  CallerMemory memory(4096);
  const std::string name(40, 'n');
  HeapAllocator heap(memory.data(), 4096, name.c_str());
  EXPECT_EQ(std::string(heap.GetName()), name.substr(0, 31));
  HeapAllocator unnamed(memory.data(), 4096, nullptr);
  EXPECT_STREQ(unnamed.GetName(), "");
}

TEST(HeapAllocatorTest, BlocksCarryGuardBytesBehindTheRequest) {
  CallerMemory memory(8192);
  HeapAllocator heap(memory.data(), 8192, "GuardHeap");
  auto* eight = static_cast<uint8_t*>(heap.Alloc(8));
  ASSERT_NE(eight, nullptr);
  // A chunk is the request plus 8 bytes, rounded up to 16. A request of 8 fills its 16-byte chunk
  // exactly and has no spare byte for a guard.
  EXPECT_EQ(HeapCore::UsableSize(eight), 8u);  // k = 0: no guard
  auto* nine = static_cast<uint8_t*>(heap.Alloc(9));
  ASSERT_NE(nine, nullptr);
  // 9 + 8 = 17 rounds up to a 32-byte chunk with 24 usable bytes. The 15 spare ones hold 14 fill
  // bytes and a marker.
  EXPECT_EQ(HeapCore::UsableSize(nine), 24u);
  for (int i = 9; i <= 22; ++i) EXPECT_EQ(nine[i], 0xAF) << i;
  // The marker is 255 less the number of fill bytes: 255 - 14 = 0xF1. For the empty request below,
  // 7 fill bytes give 0xF8.
  EXPECT_EQ(nine[23], 0xF1);
  auto* zero = static_cast<uint8_t*>(heap.Alloc(0));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(HeapCore::UsableSize(zero), 8u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(zero[i], 0xAF) << i;
  EXPECT_EQ(zero[7], 0xF8);
  EXPECT_EQ(heap.CheckBlock(nine), 0);
  // Null passes the check, and 0 means no damage found.
  EXPECT_EQ(heap.CheckBlock(nullptr), 0);
  EXPECT_EQ(HeapAllocator::FromBlock(nine), &heap);
}

TEST(HeapAllocatorTest, FreeOfADamagedBlockCallsTheAbortHookAndKeepsTheBlock) {
  ScopedAbortRecorder aborts;
  CallerMemory memory(8192);
  HeapAllocator heap(memory.data(), 8192, "DamageHeap");
  auto* block = static_cast<uint8_t*>(heap.Alloc(9));
  ASSERT_NE(block, nullptr);
  const uint32_t free_before = heap.GetFreeSize();
  block[9] = 0;  // one byte past the request
  EXPECT_NE(heap.CheckBlock(block), 0);
  heap.Free(block);
  // The recording hook returns, so Free returns as well, with the block still in use.
  EXPECT_EQ(aborts.calls(), 1);
  EXPECT_EQ(heap.GetFreeSize(), free_before) << "a damaged block must not be freed";
  // Realloc checks the block before touching it, so damage is reported here as it is in Free.
  EXPECT_EQ(heap.Realloc(block, 100), nullptr);
  EXPECT_EQ(aborts.calls(), 2);
  EXPECT_EQ(heap.GetFreeSize(), free_before);
  // Mended, the same block passes and frees normally.
  block[9] = 0xAF;
  heap.Free(block);
  EXPECT_EQ(aborts.calls(), 2);
  EXPECT_GT(heap.GetFreeSize(), free_before);
  EXPECT_EQ(heap.CoreForTesting()->Validate(), nullptr);
}

TEST(HeapAllocatorTest, FreeOfAForeignOrFreedBlockCallsTheAbortHook) {
  ScopedAbortRecorder aborts;
  CallerMemory memory_a(8192);
  CallerMemory memory_b(8192);
  HeapAllocator a(memory_a.data(), 8192, "HeapA");
  HeapAllocator b(memory_b.data(), 8192, "HeapB");
  void* block_of_b = b.Alloc(64);
  ASSERT_NE(block_of_b, nullptr);
  const uint32_t a_free = a.GetFreeSize();
  const uint32_t b_free = b.GetFreeSize();
  // The block is intact but belongs to b, so a refuses it and neither heap's free size changes. b
  // can still free it afterwards.
  a.Free(block_of_b);
  EXPECT_EQ(aborts.calls(), 1);
  EXPECT_EQ(a.GetFreeSize(), a_free);
  EXPECT_EQ(b.GetFreeSize(), b_free);
  EXPECT_NE(a.CheckBlock(block_of_b), 0);
  b.Free(block_of_b);
  EXPECT_EQ(aborts.calls(), 1);
  b.Free(block_of_b);  // a second time
  EXPECT_EQ(aborts.calls(), 2);
  EXPECT_EQ(b.CoreForTesting()->Validate(), nullptr);
}

TEST(HeapAllocatorTest, FailedAllocationsCallTheAbortHookUnlessNoAbort) {
  CallerMemory memory(4096);
  // Both rounds lay a new heap over the same memory; the first one has ended by then.
  for (uint8_t no_abort : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(no_abort));
    ScopedAbortRecorder aborts;
    HeapAllocatorOptions options = {};
    options.no_abort = no_abort;
    HeapAllocator heap(memory.data(), 4096, "FullHeap", &options);
    EXPECT_EQ(heap.IsNoAbort(), no_abort != 0);
    EXPECT_EQ(heap.Alloc(8192), nullptr);
    EXPECT_EQ(heap.Memalign(64, 8192), nullptr);
    EXPECT_EQ(heap.Calloc(1, 8192), nullptr);
    EXPECT_EQ(heap.Calloc(0x10000, 0x10001), nullptr);  // product beyond 32 bits
    // The full product is 2^33, whose low 32 bits are 0. Heaps do serve a request of 0 bytes, so
    // the overflow has to be caught before the size is narrowed.
    EXPECT_EQ(heap.Calloc(2, size_t{1} << 32), nullptr);
    void* block = heap.Alloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.Realloc(block, 0xFFFFFFC0u), nullptr);
    EXPECT_EQ(heap.Realloc(block, 8192), nullptr);
    EXPECT_EQ(heap.CheckBlock(block), 0) << "a failed realloc leaves the block";
    // Seven failures: one Alloc, one Memalign, three Callocs and two Reallocs. The Alloc of 16
    // bytes succeeds and adds none.
    EXPECT_EQ(aborts.calls(), no_abort != 0 ? 0 : 7);
  }
}

TEST(HeapAllocatorTest, CallocZeroesWhatItHandsOut) {
  CallerMemory memory(8192);
  HeapAllocator heap(memory.data(), 8192, "CallocHeap");
  void* dirty = heap.Alloc(300);
  ASSERT_NE(dirty, nullptr);
  std::memset(dirty, 0xEE, 300);
  heap.Free(dirty);
  auto* block = static_cast<uint8_t*>(heap.Calloc(30, 10));
  // Getting the dirtied block back matters: the caller memory starts out zeroed, so a fresh block
  // would read as zero even if Calloc cleared nothing.
  ASSERT_EQ(block, dirty);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(block[i], 0) << i;
  // 300 bytes sit in 312 usable ones, so the clearing must stop short of the 12 guard bytes.
  EXPECT_EQ(heap.CheckBlock(block), 0);
}

TEST(HeapAllocatorTest, MemalignAlignsToThePowerOfTwoAbove) {
  CallerMemory memory(16384);
  HeapAllocator heap(memory.data(), 16384, "AlignHeap");
  ASSERT_NE(heap.Alloc(8), nullptr);  // puts the top off any large alignment
  void* block48 = heap.Memalign(48, 100);
  ASSERT_NE(block48, nullptr);
  // 48 is no power of two and is raised to 64.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block48) % 64, 0u);
  EXPECT_EQ(heap.CheckBlock(block48), 0);
  const uint32_t before = heap.GetFreeSize();
  void* block8 = heap.Memalign(8, 100);
  ASSERT_NE(block8, nullptr);
  // An alignment of 8 costs exactly one chunk, 112 bytes for a request of 100, with nothing extra
  // set aside for aligning.
  EXPECT_EQ(before - heap.GetFreeSize(), HeapCore::ChunkSizeFor(100)) << "a plain allocation";
  heap.Free(block48);
  heap.Free(block8);
  EXPECT_EQ(heap.CoreForTesting()->Validate(), nullptr);
}

TEST(HeapAllocatorTest, ReallocKeepsContentsAcrossShrinkGrowAndMove) {
  CallerMemory memory(16384);
  HeapAllocator heap(memory.data(), 16384, "ReallocHeap");
  // Realloc of null allocates, so the block needs no separate Alloc.
  auto* block = static_cast<uint8_t*>(heap.Realloc(nullptr, 40));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 40; ++i) block[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(heap.Realloc(block, 2000), block) << "grows into the top";
  // Lands right behind the grown block and cuts it off from the top.
  void* fence = heap.Alloc(16);
  ASSERT_NE(fence, nullptr);
  EXPECT_EQ(heap.Realloc(block, 20), block) << "shrinks in place";
  // The shrink left a 32-byte chunk with 1984 free bytes up to the fence, 2016 in all. The 3008
  // needed do not fit there, so the block has to move, taking the 20 bytes kept by the shrink with
  // it.
  auto* moved = static_cast<uint8_t*>(heap.Realloc(block, 3000));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, block) << "the fence is in the way";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(moved[i], i + 1);
  EXPECT_EQ(heap.CheckBlock(moved), 0);
  EXPECT_EQ(heap.CoreForTesting()->Validate(), nullptr);
}

TEST(HeapAllocatorTest, FromBlockNamesOnlyLiveHeaps) {
  CallerMemory memory(8192);
  void* block;
  {
    HeapAllocator heap(memory.data(), 8192, "ShortHeap");
    block = heap.Alloc(32);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapAllocator::FromBlock(block), &heap);
  }
  // The memory outlives the heap, so the address can still be looked up, but the heap it belonged
  // to is gone.
  EXPECT_EQ(HeapAllocator::FromBlock(block), nullptr);
  // Another heap over the same memory gets another handle.
  HeapAllocator later(memory.data(), 8192, "LaterHeap");
  EXPECT_EQ(HeapAllocator::FromBlock(block), nullptr);
  EXPECT_EQ(HeapAllocator::FromBlock(nullptr), nullptr);
}

TEST(HeapAllocatorTest, ThreadsShareOneHeapSafely) {
  CallerMemory memory(1 << 20);
  HeapAllocator heap(memory.data(), 1 << 20, "SharedHeap");
  const uint32_t fresh = heap.GetFreeSize();
  std::vector<std::thread> threads;
  std::atomic<int> damaged{0};
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&heap, &damaged, t] {
      std::vector<std::pair<uint8_t*, size_t>> mine;
      // Each thread draws its own fixed sequence of sizes and steps; only the interleaving differs
      // between runs.
      uint32_t seed = 1234 + t;
      for (int i = 0; i < 4000; ++i) {
        seed = seed * 1103515245 + 12345;
        // At most 50 blocks a thread, each in a chunk of up to 720 bytes, keep the total near
        // 144000 bytes, far below the 1 MiB range.
        if (mine.size() < 50 && (seed >> 16) % 3 != 0) {
          const size_t size = (seed >> 8) % 700;
          auto* p = static_cast<uint8_t*>(heap.Alloc(size));
          if (p == nullptr) continue;
          // Each thread fills with its own value, 1 to 4, so a block handed to two threads at once
          // shows up as a wrong byte.
          std::memset(p, t + 1, size);
          mine.emplace_back(p, size);
        } else if (!mine.empty()) {
          auto [p, size] = mine.back();
          mine.pop_back();
          for (size_t j = 0; j < size; ++j) {
            if (p[j] != t + 1) ++damaged;
          }
          heap.Free(p);
        }
      }
      // Frees what is left, so the free size can be compared with that of the fresh heap.
      for (auto [p, size] : mine) heap.Free(p);
    });
  }
  // All threads must have ended before the totals are read and the core is walked.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(damaged.load(), 0);
  EXPECT_EQ(heap.GetFreeSize(), fresh);
  EXPECT_EQ(heap.CoreForTesting()->Validate(), nullptr);
}

TEST(HeapAllocatorTest, TheOptionFlagIsKeptForItsOwner) {
  CallerMemory memory(4096);
  HeapAllocatorOptions options = {};
  options.flag = 1;
  HeapAllocator heap(memory.data(), 4096, "FlagHeap", &options);
  EXPECT_EQ(heap.GetOptionFlag(), 1);
  heap.SetOptionFlag(0);
  EXPECT_EQ(heap.GetOptionFlag(), 0);
}

}  // namespace
}  // namespace qel
