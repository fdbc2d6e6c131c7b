// The producer/consumer pair of the engine runs.
#include "updater/engine/update_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"

namespace updater::test {
namespace {

class CountingBuffer : public WorkBuffer {
 public:
  int32_t Process() override {
    const int n = ++processed;
    return n == fail_at ? fail_code : 0;
  }
  std::atomic<int> processed{0};
  int fail_at = 0;
  int32_t fail_code = 0;
};

class TestWorker : public UpdateWorker {
 public:
  std::function<int32_t(TestWorker&)> produce;
  CountingBuffer* buffers[2] = {nullptr, nullptr};

  // Takes a free buffer and posts it, `n` times.
  int32_t Cycle(int n) {
    for (int i = 0; i < n; ++i) {
      Message message = 0;
      ENGINE_RETURN_IF_FAILED(free_queue().Take(&message, QueueWait::kWait));
      ENGINE_RETURN_IF_FAILED(work_queue().Post(message, QueueWait::kWait));
    }
    return 0;
  }
  int Processed() const { return buffers[0]->processed + buffers[1]->processed; }

 protected:
  int32_t GetBuffer(WorkBuffer** out) override {
    auto* buffer = new CountingBuffer();
    if (buffer == nullptr) return kEngineErrorNoMemory;
    buffers[buffers[0] == nullptr ? 0 : 1] = buffer;
    *out = buffer;
    return 0;
  }
  int32_t Produce(uintptr_t argument) override { return produce(*this); }
};

class UpdateWorkerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
    worker_.reset(new TestWorker());
    ASSERT_EQ(0, worker_->Setup());
  }
  void TearDown() override {
    worker_.reset();
    EngineTest::TearDown();
  }
  std::unique_ptr<TestWorker> worker_;
};

TEST_F(UpdateWorkerTest, EveryPostedBufferIsProcessed) {
  worker_->produce = [](TestWorker& w) { return w.Cycle(5); };
  ASSERT_EQ(0, worker_->Run(0));
  EXPECT_EQ(5, worker_->Processed());
  EXPECT_EQ(2u, worker_->free_queue().count());
}

TEST_F(UpdateWorkerTest, AWorkerFailureEndsTheRunWithItsOwnCode) {
  worker_->buffers[1]->fail_at = 1;
  worker_->buffers[1]->fail_code = static_cast<int32_t>(0x80180357);
  int32_t producer_saw = 0;
  worker_->produce = [&](TestWorker& w) { return producer_saw = w.Cycle(100); };
  EXPECT_EQ(static_cast<int32_t>(0x80180357), worker_->Run(0));
  EXPECT_EQ(kEngineErrorQueueClosed, producer_saw);
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xeeedaf2a (91) : 80180357\n"));
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xeeedaf2a (67) : 80180357\n"));
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xeeedaf2a (122) : 80180357\n"));
}

TEST_F(UpdateWorkerTest, AFailureOfTheLastTaskArrivesThroughTheJoin) {
  worker_->buffers[0]->fail_at = 1;
  worker_->buffers[0]->fail_code = static_cast<int32_t>(0x80180608);
  worker_->produce = [](TestWorker& w) { return w.Cycle(1); };
  EXPECT_EQ(static_cast<int32_t>(0x80180608), worker_->Run(0));
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xeeedaf2a (131) : 80180608\n"));
}

TEST_F(UpdateWorkerTest, AProducerFailureStillEndsAndJoinsTheWorker) {
  worker_->produce = [](TestWorker& w) {
    ENGINE_RETURN_IF_FAILED(w.Cycle(3));
    Message held = 0;
    (void)w.free_queue().Take(&held, QueueWait::kWait);  // kept out of the queues
    return kEngineErrorCopyRead;
  };
  EXPECT_EQ(kEngineErrorCopyRead, worker_->Run(0));
  // The worker processed what was posted and has ended: its buffers may go.
  EXPECT_EQ(3, worker_->Processed());

  // The next run starts with both buffers free again.
  worker_->produce = [](TestWorker& w) { return w.Cycle(4); };
  ASSERT_EQ(0, worker_->Run(0));
  EXPECT_EQ(7, worker_->Processed());
}

TEST_F(UpdateWorkerTest, ARunAfterAFailedOneWorksAgain) {
  worker_->buffers[0]->fail_at = 1;
  worker_->buffers[0]->fail_code = static_cast<int32_t>(0x80180445);
  worker_->produce = [](TestWorker& w) { return w.Cycle(10); };
  EXPECT_EQ(static_cast<int32_t>(0x80180445), worker_->Run(0));
  ASSERT_EQ(0, worker_->Run(0));
  EXPECT_FALSE(worker_->work_queue().closed());
  EXPECT_FALSE(worker_->free_queue().closed());
}

TEST_F(UpdateWorkerTest, SetupFailsWithoutMemoryForItsBuffers) {
  std::unique_ptr<TestWorker> worker(new TestWorker());
  TestAllocator::FailAllocation(2);
  EXPECT_EQ(kEngineErrorNoMemory, worker->Setup());
}

}  // namespace
}  // namespace updater::test
