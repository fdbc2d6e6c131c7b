#include "framework/runtime/thread/main_thread_call_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/runtime/heap/heap_fault.h"
#include "platform/kernel/debug_capture.h"

namespace qel {
namespace {

// What the calls of one test did, in order.
std::vector<uintptr_t> g_ran;
MainThreadCallQueue* g_queue = nullptr;

int32_t Record(uintptr_t argument) {
  g_ran.push_back(argument);
  return -1;  // dropped by the queue
}

// Posts argument + 100 behind itself.
int32_t PostFollower(uintptr_t argument) {
  g_ran.push_back(argument);
  g_queue->Post("follower", &Record, argument + 100);
  return 0;
}

class MainThreadCallQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    g_ran.clear();
    g_queue = &queue_;
  }
  void TearDown() override { g_queue = nullptr; }
  MainThreadCallQueue queue_;
};

TEST_F(MainThreadCallQueueTest, CallsRunInPostingOrderInOneDrain) {
  queue_.Post("first", &Record, 1);
  queue_.Post("second", &Record, 2);
  queue_.Post("third", &Record, 3);
  EXPECT_EQ(3u, queue_.Count());
  queue_.Drain();
  EXPECT_EQ((std::vector<uintptr_t>{1, 2, 3}), g_ran);
  EXPECT_EQ(0u, queue_.Count());
  queue_.Drain();  // an empty queue calls nothing
  EXPECT_EQ(3u, g_ran.size());
}

TEST_F(MainThreadCallQueueTest, ACallPostedByACallRunsInTheSameDrainAfterTheQueuedOnes) {
  queue_.Post("poster", &PostFollower, 1);
  queue_.Post("queued", &Record, 2);
  queue_.Drain();
  EXPECT_EQ((std::vector<uintptr_t>{1, 2, 101}), g_ran);
}

TEST_F(MainThreadCallQueueTest, PostsFromManyThreadsAllRun) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kPosts; ++i) queue_.Post("worker", &Record, t * 1000 + i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  queue_.Drain();
  ASSERT_EQ(static_cast<size_t>(kThreads * kPosts), g_ran.size());
  // Each thread's calls keep their order.
  std::vector<int> next(kThreads, 0);
  for (uintptr_t argument : g_ran) {
    const int t = static_cast<int>(argument / 1000);
    EXPECT_EQ(next[t]++, static_cast<int>(argument % 1000));
  }
}

TEST_F(MainThreadCallQueueTest, ACallWithoutFunctionIsDroppedAndLogged) {
  platform::DebugCapture capture;
  EXPECT_FALSE(queue_.Post("empty", nullptr, 1));
  EXPECT_EQ(0u, queue_.Count());
  EXPECT_NE(std::string::npos, capture.Text().find("\"empty\" has no function"));
}

// A call that finds no room is dropped, and the poster hears of it: a call
// it relies on (a page switch, say) would otherwise never come.
TEST_F(MainThreadCallQueueTest, ACallWithoutRoomIsDroppedAndThePosterToldSo) {
  EXPECT_TRUE(queue_.Post("room", &Record, 1));
  queue_.Drain();
  uint64_t refused = 0;
  // Every request of a post fails in turn (the name's copy may find none
  // and is only a label).
  for (uint64_t n = 1; n <= 4; ++n) {
    SetHeapFault(HeapFaultPlan{HeapFaultMode::kOnce, n});
    const bool posted = queue_.Post("nth", &Record, 2);
    ClearHeapFault();
    if (HeapFaultFailures() == 0) break;
    EXPECT_EQ(posted ? 1u : 0u, queue_.Count()) << n;
    refused += posted ? 0 : 1;
    queue_.Drain();
  }
  EXPECT_GT(refused, 0u) << "the queue's own record takes room";
}

TEST(MainThreadCallQueueLifeTest, CallsStillQueuedAtTheEndAreNotRun) {
  g_ran.clear();
  {
    MainThreadCallQueue queue;
    queue.Post("never", &Record, 7);
  }
  EXPECT_TRUE(g_ran.empty());
}

TEST(MainThreadCallQueueLifeTest, TheProcessQueueIsOne) {
  EXPECT_EQ(&MainThreadCallQueue::Get(), &MainThreadCallQueue::Get());
}

}  // namespace
}  // namespace qel
