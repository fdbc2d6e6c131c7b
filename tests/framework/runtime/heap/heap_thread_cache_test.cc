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

// A thread's random blocks of up to `largest` bytes: each filled with its
// own byte, checked before it is freed.
void ChurnUpTo(uint32_t seed, int rounds, uint32_t largest) {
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
    h.size = rng() % largest;
    h.fill = static_cast<uint8_t>(rng());
    h.block = static_cast<uint8_t*>(GlobalAlloc(h.size));
    ASSERT_NE(h.block, nullptr);
    std::memset(h.block, h.fill, h.size);
  }
  for (Held& h : held) GlobalFree(h.block);
}

// Small blocks, and some larger ones.
void Churn(uint32_t seed, int rounds) { ChurnUpTo(seed, rounds, 700); }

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
    for (uint64_t request : {0, 1, 8, 9, 24, 25, 40, 100, 104, 488, 504, 584, 600, 1000, 4095,
                             4096, 20000, 32767, 32768, 40000}) {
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

TEST(HeapThreadCacheTest, FourThreadsOfMixedSizesWhileTheFigureIsRead) {
  const uint32_t before = Global().GetFreeSize();
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(ChurnUpTo, 400 + t, 4000, 40000);
  std::thread reader([&] {
    while (!done.load()) (void)Global().GetFreeSize();
  });
  for (std::thread& t : threads) t.join();
  done.store(true);
  reader.join();
  ExpectCoreWhole(before);
}

// A thread that keeps its blocks, and stays alive, while another frees them:
// the frees wait on the owner's list until its next operation, a second free
// of one is reported, and nothing is lost on the way.
TEST(HeapThreadCacheTest, BlocksOfALiveThreadsRunsFreedElsewhere) {
  ScopedAbortRecorder aborts;
  const uint32_t before = Global().GetFreeSize();
  std::mutex mutex;
  std::condition_variable changed;
  int stage = 0;  // 1: blocks made; 2: freed here; 3: the owner took them in
  std::vector<uint8_t*> blocks;
  auto wait_for = [&](int value) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return stage >= value; });
  };
  auto advance = [&](int value) {
    std::lock_guard<std::mutex> lock(mutex);
    stage = value;
    changed.notify_all();
  };
  std::thread owner([&] {
    std::mt19937 rng(77);
    for (int i = 0; i < 300; ++i) {
      const uint32_t size = i % 3 == 0 ? rng() % 32768 : rng() % 600;
      auto* block = static_cast<uint8_t*>(GlobalAlloc(size));
      ASSERT_NE(block, nullptr);
      std::memset(block, 0x5A, size);
      blocks.push_back(block);
    }
    advance(1);
    wait_for(2);
    void* more = GlobalAlloc(64);  // takes the remote frees in
    GlobalFree(more);
    advance(3);
  });
  wait_for(1);
  for (uint8_t* block : blocks) {
    EXPECT_EQ(Global().CheckBlock(block), 0);
    EXPECT_EQ(HeapAllocator::FromBlock(block), &Global());
    GlobalFree(block);
  }
  GlobalFree(blocks[7]);
  EXPECT_EQ(aborts.calls(), 1) << "a second free of a block freed elsewhere";
  EXPECT_NE(Global().CheckBlock(blocks[7]), 0);
  advance(2);
  wait_for(3);
  owner.join();
  ExpectCoreWhole(before);
}

TEST(HeapThreadCacheTest, ReallocKeepsContentsInAndAcrossRuns) {
  const uint32_t before = Global().GetFreeSize();
  auto* block = static_cast<uint8_t*>(GlobalAlloc(3000));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 3000; ++i) block[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(GlobalRealloc(block, 100), block) << "shrinks in place";
  EXPECT_EQ(HeapCore::UsableSize(block) + HeapCore::kChunkOverhead, HeapCore::ChunkSizeFor(100));
  EXPECT_EQ(Global().CheckBlock(block), 0) << "the guard follows the new size";
  auto* grown = static_cast<uint8_t*>(GlobalRealloc(block, 100000));  // past what runs serve
  ASSERT_NE(grown, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(grown[i], static_cast<uint8_t>(i));
  // A block of another thread's run, resized here.
  uint8_t* foreign = nullptr;
  std::thread([&] {
    foreign = static_cast<uint8_t*>(GlobalAlloc(500));
    ASSERT_NE(foreign, nullptr);
    std::memset(foreign, 0x33, 500);
  }).join();
  ASSERT_NE(foreign, nullptr);
  auto* moved = static_cast<uint8_t*>(GlobalRealloc(foreign, 20000));
  ASSERT_NE(moved, nullptr);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(moved[i], 0x33);
  GlobalFree(grown);
  GlobalFree(moved);
  ExpectCoreWhole(before);
}

TEST(HeapThreadCacheTest, ADamagedBlockOfAnotherThreadsRunIsRefused) {
  ScopedAbortRecorder aborts;
  uint8_t* block = nullptr;
  std::thread([&] { block = static_cast<uint8_t*>(GlobalAlloc(9)); }).join();
  ASSERT_NE(block, nullptr);
  block[9] = 'x';
  EXPECT_NE(Global().CheckBlock(block), 0);
  EXPECT_EQ(GlobalRealloc(block, 50), nullptr);
  GlobalFree(block);
  EXPECT_EQ(aborts.calls(), 2);
}

// The room a parked thread's runs hold is the heap's when it runs out: the
// heap fills up to its last chunk all the same.
TEST(HeapThreadCacheTest, AFullHeapUsesTheRoomOtherThreadsRunsHold) {
  const uint32_t before = Global().GetFreeSize();
  std::mutex mutex;
  std::condition_variable changed;
  bool parked = false;
  bool go = false;
  std::thread holder([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < 400; ++i) blocks.push_back(GlobalAlloc(1000 + i));
    void* kept = GlobalAlloc(24);
    for (void* block : blocks) GlobalFree(block);
    std::unique_lock<std::mutex> lock(mutex);
    parked = true;
    changed.notify_all();
    changed.wait(lock, [&] { return go; });
    GlobalFree(kept);
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return parked; });
  }
  std::vector<void*> blocks;
  {
    ScopedAbortRecorder aborts;
    for (size_t size = 1u << 20; size >= 8; size /= 2) {
      while (void* block = GlobalAlloc(size)) blocks.push_back(block);
    }
    EXPECT_LT(Global().GetFreeSize(), 100u) << "a full heap has no chunk left";
  }
  for (void* block : blocks) GlobalFree(block);
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  changed.notify_all();
  holder.join();
  ExpectCoreWhole(before);
}

// Runs given back while blocks of them are still in use: the core's
// structure holds, and those blocks are the core's to free from then on.
TEST(HeapThreadCacheTest, RunsGivenBackWithBlocksStillInUse) {
  const uint32_t before = Global().GetFreeSize();
  std::mt19937 rng(91);
  std::vector<uint8_t*> blocks;
  std::vector<uint32_t> sizes;
  for (int i = 0; i < 600; ++i) {
    const uint32_t size = i % 4 == 0 ? rng() % 32768 : rng() % 600;
    auto* block = static_cast<uint8_t*>(GlobalAlloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, static_cast<uint8_t>(i), size);
    blocks.push_back(block);
    sizes.push_back(size);
  }
  for (size_t i = 0; i < blocks.size(); i += 2) GlobalFree(blocks[i]);
  Global().DrainThreadCaches();
  const char* error = Global().CoreForTesting()->Validate();
  ASSERT_EQ(error, nullptr) << error;
  for (size_t i = 1; i < blocks.size(); i += 2) {
    for (uint32_t b = 0; b < sizes[i]; ++b) ASSERT_EQ(blocks[i][b], static_cast<uint8_t>(i));
    EXPECT_EQ(Global().CheckBlock(blocks[i]), 0);
    GlobalFree(blocks[i]);
  }
  ExpectCoreWhole(before);
}

}  // namespace
}  // namespace qel
