// The global heap's per-thread caches: blocks come and go without the lock,
// and every figure stays what the heap would answer without caches.
#include "framework/runtime/heap/heap_thread_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/heap/heap_core.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"

namespace qel {
namespace {

constexpr int kThreads = 4;

HeapAllocator& Global() { return *GetGlobalHeap(); }

// The core's own figures, and its structure, after every cache is drained.
void ExpectCoreWhole(uint32_t free_expected) {
  Global().DrainThreadCaches();
  HeapCore* core = Global().CoreForTesting();
  const char* error = core->Validate();
  EXPECT_EQ(error, nullptr) << error;
  EXPECT_EQ(core->FreeBytes(), core->WalkFreeBytes());
  EXPECT_EQ(Global().GetFreeSize(), free_expected);
}

// A thread's random small blocks: each filled with its own byte, checked
// before it is freed.
void Churn(uint32_t seed, int rounds) {
  std::mt19937 rng(seed);
  struct Held {
    uint8_t* block;
    uint32_t size;
    uint8_t fill;
  };
  std::vector<Held> held(64, Held{nullptr, 0, 0});
  for (int i = 0; i < rounds; ++i) {
    Held& h = held[rng() % held.size()];
    if (h.block != nullptr) {
      for (uint32_t b = 0; b < h.size; ++b) ASSERT_EQ(h.block[b], h.fill);
      GlobalFree(h.block);
    }
    h.size = rng() % 700;  // small blocks and some the caches do not take
    h.fill = static_cast<uint8_t>(rng());
    h.block = static_cast<uint8_t*>(GlobalAlloc(h.size));
    ASSERT_NE(h.block, nullptr);
    std::memset(h.block, h.fill, h.size);
  }
  for (Held& h : held) GlobalFree(h.block);
}

TEST(HeapThreadCacheTest, TheGlobalHeapHasThemAndNoOtherHeapMay) {
  EXPECT_TRUE(Global().EnableThreadCaches()) << "enabled when the heap was built";
  std::vector<unsigned char> memory(16384);
  HeapAllocator other(memory.data(), memory.size(), "OtherHeap");
  EXPECT_FALSE(other.EnableThreadCaches());
}

TEST(HeapThreadCacheTest, FreeSizeIsExactWhileThisThreadCachesBlocks) {
  const uint32_t before = Global().GetFreeSize();
  std::vector<void*> blocks;
  for (uint32_t size = 0; size < 520; size += 7) blocks.push_back(GlobalAlloc(size));
  for (void* block : blocks) GlobalFree(block);
  EXPECT_EQ(Global().GetFreeSize(), before);
  ExpectCoreWhole(before);
}

TEST(HeapThreadCacheTest, ACachedBlockIsAFreedBlock) {
  ScopedAbortRecorder aborts;
  const uint32_t before = Global().GetFreeSize();
  void* block = GlobalAlloc(40);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Global().CheckBlock(block), 0);
  GlobalFree(block);
  EXPECT_NE(Global().CheckBlock(block), 0) << "the check refuses what a cache holds";
  GlobalFree(block);  // a second free is reported, not cached twice
  EXPECT_EQ(aborts.calls(), 1);
  void* a = GlobalAlloc(40);
  void* b = GlobalAlloc(40);
  EXPECT_NE(a, b);
  GlobalFree(a);
  GlobalFree(b);
  EXPECT_EQ(Global().GetFreeSize(), before);
}

TEST(HeapThreadCacheTest, CachedBlocksGetTheirChunkSizeAndGuard) {
  // Requests that take the same chunk with and without a guard, one after
  // the other, so that each is served from what the other left cached.
  for (int round = 0; round < 3; ++round) {
    for (uint64_t request : {0, 1, 8, 9, 24, 25, 40, 100, 104, 488, 504, 584, 600}) {
      SCOPED_TRACE(testing::Message() << "request " << request);
      auto* block = static_cast<uint8_t*>(GlobalAlloc(request));
      ASSERT_NE(block, nullptr);
      const uint32_t usable = HeapCore::UsableSize(block);
      EXPECT_EQ(usable + HeapCore::kChunkOverhead, HeapCore::ChunkSizeFor(request));
      const uint32_t k = static_cast<uint32_t>((request + 8) % 16);
      if (k == 0) {
        EXPECT_EQ(usable, request);
      } else {
        for (uint32_t i = static_cast<uint32_t>(request); i < usable - 1; ++i) {
          ASSERT_EQ(block[i], 0xAF) << "fill byte at " << i;
        }
        EXPECT_EQ(block[usable - 1], 0xF0 + k);
      }
      EXPECT_EQ(HeapCore::FooterOf(block), Global().Handle() ^ HeapCore::kOwnerMask);
      GlobalFree(block);
    }
  }
}

TEST(HeapThreadCacheTest, ADamagedGuardIsReportedAndTheBlockLeftAlone) {
  ScopedAbortRecorder aborts;
  auto* block = static_cast<uint8_t*>(GlobalAlloc(9));
  ASSERT_NE(block, nullptr);
  block[9] = 'x';
  const uint32_t before = Global().GetFreeSize();
  GlobalFree(block);
  EXPECT_EQ(aborts.calls(), 1);
  EXPECT_EQ(Global().GetFreeSize(), before);
}

TEST(HeapThreadCacheTest, FourThreadsKeepContentsAndTheFiguresStayExact) {
  const uint32_t before = Global().GetFreeSize();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(Churn, 100 + t, 20000);
  for (std::thread& t : threads) t.join();
  ExpectCoreWhole(before);
}

// Threads that hold cached chunks and are still alive: the figure read from
// another thread drains them first.
TEST(HeapThreadCacheTest, FiguresReadWhileOtherThreadsHoldCachedChunks) {
  const uint32_t before = Global().GetFreeSize();
  std::mutex mutex;
  std::condition_variable changed;
  int parked = 0;
  bool go = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Churn(200 + t, 5000);
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++parked;
        changed.notify_all();
        changed.wait(lock, [&] { return go; });
      }
      Churn(300 + t, 5000);
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return parked == kThreads; });
  }
  EXPECT_EQ(Global().GetFreeSize(), before);
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  changed.notify_all();
  // The figure is read while the threads run, too: each read drains them.
  for (int i = 0; i < 50; ++i) (void)Global().GetFreeSize();
  for (std::thread& t : threads) t.join();
  ExpectCoreWhole(before);
}

TEST(HeapThreadCacheTest, AThreadThatEndsGivesItsChunksBack) {
  const uint32_t before = Global().GetFreeSize();
  std::thread([] {
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) blocks.push_back(GlobalAlloc(16 + i % 300));
    for (void* block : blocks) GlobalFree(block);
  }).join();
  // Without a drain: the core's own figure.
  EXPECT_EQ(Global().CoreForTesting()->FreeBytes(), before);
}

// Blocks made on one thread and freed on another end in the freeing
// thread's cache and still come back whole.
TEST(HeapThreadCacheTest, BlocksFreedOnAnotherThread) {
  const uint32_t before = Global().GetFreeSize();
  std::vector<void*> blocks;
  for (int i = 0; i < 500; ++i) blocks.push_back(GlobalAlloc(i % 500));
  std::thread([&] {
    for (void* block : blocks) GlobalFree(block);
  }).join();
  ExpectCoreWhole(before);
}

}  // namespace
}  // namespace qel
