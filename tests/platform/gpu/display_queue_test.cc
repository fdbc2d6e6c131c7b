// Sync objects and the display queue: entries reach the callback in order on
// the library's own thread, with the new buffer read back from GL first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/debug_capture.h"

namespace platform::test {
namespace {

// Four bytes, one and 27 make 32, so there are no hidden gaps. It is copied as raw bytes, so it
// has to stay trivially copyable.
struct Record {
  uint32_t number;
  uint8_t first_byte;  // of the buffer, as the main thread saw it
  uint8_t padding[27];
};

// Guards the four variables below: Callback writes to them on the library's thread while the tests
// use them on theirs.
std::mutex g_mutex;
std::vector<Record> g_seen;
std::vector<std::thread::id> g_threads;
std::vector<uint8_t> g_buffer_at_callback;
const uint8_t* g_buffer = nullptr;

void Callback(const void* record) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Record copy;
  std::memcpy(&copy, record, sizeof(copy));
  g_seen.push_back(copy);
  g_threads.push_back(std::this_thread::get_id());
  // Notes the buffer as it is when the entry comes up; g_buffer is null in the tests that don't
  // look at one.
  if (g_buffer != nullptr) g_buffer_at_callback.push_back(g_buffer[0]);
}

class DisplayQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the library starts, so that Mesa's GL comes up on its software renderer.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_seen.clear();
      g_threads.clear();
      g_buffer_at_callback.clear();
      g_buffer = nullptr;
    }
    // The record size tells the queue how much an entry holds, so it must match what Callback
    // copies out.
    TovRvxInitializeParams params{2, 1, &Callback, sizeof(Record), 2097152};
    ASSERT_EQ(0, tovRvxInitialize(&params, 2097152, 2, 1));
    TovRvxContextParams context_params{};
    ASSERT_EQ(0, tovRvxCreateContext(&context_params, &context_));
  }
  void TearDown() override {
    EXPECT_EQ(0, tovRvxDestroyContext(context_));
    EXPECT_EQ(0, tovRvxTerminate());
  }

  TovRvxContext* context_ = nullptr;
};

TEST_F(DisplayQueueTest, EntriesReachTheCallbackInOrderOnTheDisplayThread) {
  TovRvxSyncObject* syncs[2] = {};
  ASSERT_EQ(0, tovRvxSyncObjectCreate(&syncs[0]));
  ASSERT_EQ(0, tovRvxSyncObjectCreate(&syncs[1]));
  for (uint32_t i = 0; i < 20; ++i) {
    Record record{};
    record.number = i;
    // The two sync objects swap roles each time, as with a pair of buffers: entry 0 passes 0 and
    // 1, entry 1 passes 1 and 0.
    ASSERT_EQ(0, tovRvxDisplayQueueAddEntry(syncs[i % 2], syncs[(i + 1) % 2], &record));
    record.number = 999;  // the library keeps its own copy
  }
  // After this call all 20 entries have been through Callback, so nothing is counted too early.
  // g_mutex is taken afterwards: holding it here would leave Callback waiting for it and this call
  // waiting for Callback.
  ASSERT_EQ(0, tovRvxQueryF(context_));
  std::lock_guard<std::mutex> lock(g_mutex);
  ASSERT_EQ(20u, g_seen.size());
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(i, g_seen[i].number);
  for (const std::thread::id& id : g_threads) {
    EXPECT_EQ(g_threads[0], id);
    EXPECT_NE(std::this_thread::get_id(), id);
  }
  EXPECT_EQ(0, tovRvxSyncObjectDestroy(syncs[0]));
  EXPECT_EQ(0, tovRvxSyncObjectDestroy(syncs[1]));
}

TEST_F(DisplayQueueTest, TheNewBufferIsReadBackFromGlBeforeItIsQueued) {
  std::vector<uint8_t> memory(64 * 64 * 4, 0x11);
  ASSERT_EQ(0, tovRvxMapMemory(memory.data(), static_cast<uint32_t>(memory.size()), 3));
  alignas(16) uint8_t texture[kTovRvxTextureRecordSize] = {};
  ASSERT_EQ(0, tovRvxTextureInitA(texture, memory.data(), 0x0C000000, 64, 64, 1, 64));
  ASSERT_NE(0u, UseTextureForTesting(texture));  // GL now holds 0x11 everywhere
  // The CPU scribbles over the buffer unannounced; GL is said to have drawn
  // into it since, so GL's copy is the frame.
  std::memset(memory.data(), 0x77, memory.size());
  MarkTextureGpuWrittenForTesting(texture);

  TovRvxSyncObject* sync = nullptr;
  ASSERT_EQ(0, tovRvxSyncObjectCreate(&sync));
  // Ties the sync object to the buffer's memory, which is how queueing an entry with it as the new
  // one finds what to read back.
  tovRvxHostSyncObjectTarget(sync, memory.data(), memory.size());
  {
    // Set before the entry is queued, or Callback could run first and record nothing.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_buffer = memory.data();
  }
  Record record{};
  ASSERT_EQ(0, tovRvxDisplayQueueAddEntry(nullptr, sync, &record));
  // The read-back is done when the call returns, not left to the display thread, and has replaced
  // the 0x77 bytes.
  EXPECT_EQ(0x11, memory[0]);
  EXPECT_EQ(0x11, memory.back());
  ASSERT_EQ(0, tovRvxQueryF(context_));
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ASSERT_EQ(1u, g_buffer_at_callback.size());
    EXPECT_EQ(0x11, g_buffer_at_callback[0]);
    // The vector dies with this test, so Callback must not be left a pointer into it.
    g_buffer = nullptr;
  }
  EXPECT_EQ(0, tovRvxSyncObjectDestroy(sync));
  EXPECT_EQ(0, tovRvxUnmapMemory(memory.data()));
}

TEST_F(DisplayQueueTest, TerminatingRunsTheEntriesStillQueued) {
  TovRvxSyncObject* sync = nullptr;
  ASSERT_EQ(0, tovRvxSyncObjectCreate(&sync));
  for (uint32_t i = 0; i < 5; ++i) {
    Record record{};
    record.number = i;
    ASSERT_EQ(0, tovRvxDisplayQueueAddEntry(nullptr, sync, &record));
  }
  EXPECT_EQ(0, tovRvxDestroyContext(context_));
  // No wait comes before this, so termination itself has to run whatever is still queued.
  EXPECT_EQ(0, tovRvxTerminate());
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    EXPECT_EQ(5u, g_seen.size());
  }
  Record record{};
  EXPECT_EQ(kTovRvxErrorUninitialized, tovRvxDisplayQueueAddEntry(nullptr, sync, &record));
  EXPECT_EQ(0, tovRvxSyncObjectDestroy(sync));
  // TearDown ends what it finds open.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // Started again because TearDown expects a context to destroy and a library to terminate.
  TovRvxInitializeParams params{2, 1, &Callback, sizeof(Record), 0};
  ASSERT_EQ(0, tovRvxInitialize(&params, 0, 2, 1));
  TovRvxContextParams context_params{};
  ASSERT_EQ(0, tovRvxCreateContext(&context_params, &context_));
}

TEST_F(DisplayQueueTest, SharedBuffersHaveOneSyncObjectANumber) {
  TovRvxSyncObject* first = nullptr;
  TovRvxSyncObject* again = nullptr;
  TovRvxSyncObject* other = nullptr;
  ASSERT_EQ(0, tovRvxRegisterBufferB(1, &first));
  ASSERT_EQ(0, tovRvxRegisterBufferB(1, &again));
  ASSERT_EQ(0, tovRvxRegisterBufferB(2, &other));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(kTovRvxErrorInvalidArgument, tovRvxSyncObjectDestroy(first))
      << "a client's shared sync object is let go by number";
  EXPECT_EQ(0, tovRvxQueryB(1));
  EXPECT_EQ(0, tovRvxQueryB(2));
  // Number 2 was registered once, so a second release finds nothing.
  EXPECT_EQ(kTovRvxErrorInvalidArgument, tovRvxQueryB(2));

  // An owner's registered objects are what clients get.
  TovRvxSyncObject* owned = nullptr;
  ASSERT_EQ(0, tovRvxSyncObjectCreate(&owned));
  ASSERT_EQ(0, tovRvxRegisterBufferA(3, owned));
  DebugCapture capture;
  // Number 3 is taken, so registering it again is refused.
  EXPECT_EQ(kTovRvxErrorInvalidArgument, tovRvxRegisterBufferA(3, owned));
  TovRvxSyncObject* seen = nullptr;
  ASSERT_EQ(0, tovRvxRegisterBufferB(3, &seen));
  EXPECT_EQ(owned, seen);
  EXPECT_EQ(0, tovRvxQueryA(owned));
  EXPECT_EQ(kTovRvxErrorInvalidArgument, tovRvxQueryA(owned));
  // Comes after tovRvxQueryA has taken the registration back; a second tovRvxQueryA found none
  // left.
  EXPECT_EQ(0, tovRvxSyncObjectDestroy(owned));
  EXPECT_EQ(kTovRvxErrorInvalidArgument, tovRvxRegisterBufferA(0, owned));
}

TEST(DisplayQueueStartTest, ACallbackNeedsARecordSize) {
  for (uint32_t size : {0u, 257u}) {
    SCOPED_TRACE(size);
    TovRvxInitializeParams params{2, 1, &Callback, size, 0};
    DebugCapture capture;
    // Zero and 257 are refused, while the fixture's 32 is accepted. A refused start leaves nothing
    // to terminate, so the start below works without it.
    EXPECT_EQ(kTovRvxErrorInvalidArgument, tovRvxInitialize(&params, 0, 2, 1));
    EXPECT_NE(std::string::npos, capture.Text().find("display record size"));
  }
  // Without a queue no entry is taken.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // No arguments, so no callback and no queue, though the library itself runs and sync objects can
  // be made.
  ASSERT_EQ(0, tovRvxInitialize());
  TovRvxSyncObject* sync = nullptr;
  ASSERT_EQ(0, tovRvxSyncObjectCreate(&sync));
  Record record{};
  EXPECT_EQ(kTovRvxErrorUninitialized, tovRvxDisplayQueueAddEntry(nullptr, sync, &record));
  EXPECT_EQ(0, tovRvxSyncObjectDestroy(sync));
  EXPECT_EQ(0, tovRvxTerminate());
}

}  // namespace
}  // namespace platform::test
