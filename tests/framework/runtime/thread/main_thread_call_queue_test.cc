#include "framework/runtime/thread/main_thread_call_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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
  queue_.Post("empty", nullptr, 1);
  EXPECT_EQ(0u, queue_.Count());
  EXPECT_NE(std::string::npos, capture.Text().find("\"empty\" has no function"));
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
