#include "updater/engine/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"

namespace updater::test {
namespace {

class MessageQueueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
  }
};

TEST_F(MessageQueueTest, InitRefusesMoreMessagesThanRoom) {
  MessageQueue queue(2);
  const Message messages[3] = {1, 2, 3};
  EXPECT_EQ(kEngineErrorInvalidArgument, queue.Init(messages, 3));
  EXPECT_EQ(kEngineErrorInvalidArgument, queue.Init(nullptr, 1));
  EXPECT_EQ(0, queue.Init(messages, 2));
  EXPECT_EQ(2u, queue.count());
}

TEST_F(MessageQueueTest, MessagesComeOutInOrderAcrossTheWrap) {
  MessageQueue queue(2);
  const Message preload[1] = {10};
  ASSERT_EQ(0, queue.Init(preload, 1));
  Message out = 0;
  for (Message next = 11; next < 16; ++next) {
    ASSERT_EQ(0, queue.Post(next, QueueWait::kNoWait));
    ASSERT_EQ(0, queue.Take(&out, QueueWait::kNoWait));
    EXPECT_EQ(next - 1, out);
  }
}

TEST_F(MessageQueueTest, NonWaitingCallsAnswerFullAndEmpty) {
  MessageQueue queue(2);
  ASSERT_EQ(0, queue.Init(nullptr, 0));
  Message out = 0;
  EXPECT_EQ(kEngineErrorQueueEmpty, queue.Take(&out, QueueWait::kNoWait));
  EXPECT_EQ(kEngineErrorInvalidArgument, queue.Take(nullptr, QueueWait::kNoWait));
  ASSERT_EQ(0, queue.Post(1, QueueWait::kNoWait));
  ASSERT_EQ(0, queue.Post(2, QueueWait::kNoWait));
  EXPECT_EQ(kEngineErrorQueueFull, queue.Post(3, QueueWait::kNoWait));
}

TEST_F(MessageQueueTest, AClosedQueueDeliversWhatItHoldsThenAnswersClosed) {
  MessageQueue queue(2);
  ASSERT_EQ(0, queue.Init(nullptr, 0));
  ASSERT_EQ(0, queue.Post(7, QueueWait::kNoWait));
  queue.Close();
  // Still room for one more: a closed queue accepts it.
  EXPECT_EQ(0, queue.Post(8, QueueWait::kWait));
  EXPECT_EQ(kEngineErrorQueueClosed, queue.Post(9, QueueWait::kWait));
  Message out = 0;
  EXPECT_EQ(0, queue.Take(&out, QueueWait::kWait));
  EXPECT_EQ(7u, out);
  EXPECT_EQ(0, queue.Take(&out, QueueWait::kWait));
  EXPECT_EQ(8u, out);
  EXPECT_EQ(kEngineErrorQueueClosed, queue.Take(&out, QueueWait::kWait));
}

TEST_F(MessageQueueTest, CloseWakesEveryWaiter) {
  MessageQueue queue(1);
  ASSERT_EQ(0, queue.Init(nullptr, 0));
  constexpr int kWaiters = 4;
  std::atomic<int> closed_answers{0};
  std::atomic<int> started{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      Message out = 0;
      ++started;
      if (queue.Take(&out, QueueWait::kWait) == kEngineErrorQueueClosed) ++closed_answers;
    });
  }
  while (started.load() < kWaiters) std::this_thread::yield();
  // Give the waiters time to block; a waiter that has not blocked yet sees
  // the closed flag at once, which answers the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  queue.Close();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(kWaiters, closed_answers.load());
}

TEST_F(MessageQueueTest, AWaitingPostGoesOnOnceATakeMakesRoom) {
  MessageQueue queue(1);
  const Message preload[1] = {1};
  ASSERT_EQ(0, queue.Init(preload, 1));
  std::thread poster([&] { EXPECT_EQ(0, queue.Post(2, QueueWait::kWait)); });
  Message out = 0;
  ASSERT_EQ(0, queue.Take(&out, QueueWait::kWait));
  EXPECT_EQ(1u, out);
  poster.join();
  ASSERT_EQ(0, queue.Take(&out, QueueWait::kWait));
  EXPECT_EQ(2u, out);
}

}  // namespace
}  // namespace updater::test
