/*
 * Fills a job queue, runs it over an output buffer and checks how the frames are cut into
 * sub-blocks. RecordingJob stores each sub-block's length and output position in g_calls, measured
 * from g_output_base, so a test sets up its context through ContextOver before running jobs. The
 * fixture builds a fresh queue for two jobs per test. Other tests cover a run without jobs, a full
 * queue and a granularity of 0.
 */
#include "sound/nuv/render/job_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/nuv_result.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv {
namespace {

struct Call {
  uint32_t frames;
  // In bytes from the start of the test's output buffer.
  ptrdiff_t output_offset;
};
std::vector<Call> g_calls;
uint8_t* g_output_base = nullptr;

int32_t RecordingJob(const RenderContext* context, const uintptr_t*, uint32_t) {
  g_calls.push_back({context->granularity, context->output - g_output_base});
  return kAsOk;
}

class JobQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // The first create call has no memory behind it and only measures. The second must use the
    // same capacity, 2, to fit into the measured size.
    Arena measure;
    AsArenaInit(&measure, nullptr);
    ASSERT_EQ(kAsOk, AsJobQueueCreate(&measure, 2, nullptr));
    memory_ = std::make_unique<uint8_t[]>(AsArenaTotal(&measure));
    Arena build;
    AsArenaInit(&build, memory_.get());
    ASSERT_EQ(kAsOk, AsJobQueueCreate(&build, 2, &queue_));
    ASSERT_NE(nullptr, queue_);
    EXPECT_EQ(2u, queue_->capacity);
    context_ = RenderContext{48000, 256, 2, 1, 0, 8, nullptr, nullptr, 2, 2};
  }

  // Gives back a copy, so a test may change the granularity without touching the fixture. The copy
  // points into the vector, which must not be resized or destroyed before the run.
  RenderContext ContextOver(std::vector<int16_t>& output) {
    RenderContext context = context_;
    context.output = reinterpret_cast<uint8_t*>(output.data());
    g_output_base = context.output;
    return context;
  }

  std::unique_ptr<uint8_t[]> memory_;
  AsJobQueue* queue_ = nullptr;
  RenderContext context_;
  AsJob runner_job_{kAsJobKindRunner, &RecordingJob, 0, {}, 0};
  // Shares the recording function with the runner job, so a co-processor job called by mistake
  // would show up in g_calls.
  AsJob coprocessor_job_{kAsJobKindCoprocessor, &RecordingJob, 0, {}, 0};
};

TEST_F(JobQueueTest, SubBlocksOfTheGranularity) {
  struct Case {
    const char* name;
    uint32_t frames;
    uint32_t granularity;
    bool with_coprocessor_job;
    std::vector<uint32_t> blocks;
  };
  // 1000 frames are 3 × 256 + 232. A co-processor job caps a sub-block at 256 but does not raise a
  // smaller granularity: 300 frames at 128 give 128, 128 and 44.
  const Case cases[] = {
      {"1000 frames in 256", 1000, 256, false, {256, 256, 256, 232}},
      {"exactly one block", 256, 256, false, {256}},
      {"1024 in one block", 1024, 1024, false, {1024}},
      {"beside a co-processor job at most 256", 1024, 1024, true, {256, 256, 256, 256}},
      {"beside a co-processor job, smaller granularity", 300, 128, true, {128, 128, 44}},
      {"no frames", 0, 256, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    // The queue holds two jobs, so those of the previous case have to go first.
    AsJobQueueReset(queue_);
    ASSERT_EQ(kAsOk, AsJobQueueAdd(queue_, &runner_job_));
    if (c.with_coprocessor_job) {
      ASSERT_EQ(kAsOk, AsJobQueueAdd(queue_, &coprocessor_job_));
    }
    std::vector<int16_t> output(2 * c.frames + 2);
    RenderContext context = ContextOver(output);
    context.granularity = c.granularity;
    EXPECT_EQ(kAsOk, AsJobQueueRun(queue_, &context, c.frames));
    // Must match before the loop indexes g_calls. Calls of the co-processor job would make the
    // list too long.
    ASSERT_EQ(c.blocks.size(), g_calls.size());
    ptrdiff_t offset = 0;
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      EXPECT_EQ(c.blocks[i], g_calls[i].frames);
      EXPECT_EQ(offset, g_calls[i].output_offset);  // 4 bytes a frame (16-bit stereo)
      offset += 4 * c.blocks[i];
    }
  }
}

TEST_F(JobQueueTest, WithoutJobsTheOutputIsZeroed) {
  std::vector<int16_t> output(2 * 100 + 2, 77);
  RenderContext context = ContextOver(output);
  EXPECT_EQ(kAsOk, AsJobQueueRun(queue_, &context, 100));
  for (size_t i = 0; i < 200; ++i) EXPECT_EQ(0, output[i]) << i;
  // The first sample after the 100 stereo frames has to stay untouched.
  EXPECT_EQ(77, output[200]);
}

TEST_F(JobQueueTest, CoprocessorJobsAloneLeaveTheOutputAlone) {
  ASSERT_EQ(kAsOk, AsJobQueueAdd(queue_, &coprocessor_job_));
  std::vector<int16_t> output(200, 77);
  RenderContext context = ContextOver(output);
  EXPECT_EQ(kAsOk, AsJobQueueRun(queue_, &context, 100));
  EXPECT_TRUE(g_calls.empty());
  // A queue holding just a co-processor job does not count as empty, so the output is not zeroed
  // here, unlike in the test above.
  for (int16_t sample : output) EXPECT_EQ(77, sample);
}

TEST_F(JobQueueTest, FullQueuePrintsTheOverflow) {
  testing::MessageRecorder messages;
  EXPECT_EQ(kAsOk, AsJobQueueAdd(queue_, &runner_job_));
  EXPECT_EQ(kAsOk, AsJobQueueAdd(queue_, &runner_job_));
  EXPECT_EQ(kAsErrorFull, AsJobQueueAdd(queue_, &runner_job_));
  // The refused add leaves the count at 2, and the two earlier jobs stay queued.
  EXPECT_EQ(2u, queue_->count);
  ASSERT_EQ(1u, messages.Messages().size());
  EXPECT_EQ("Overflow task entry count (2)\n", messages.Messages()[0].text);
  EXPECT_EQ(kAsErrorFull, messages.Messages()[0].code);
  EXPECT_EQ(kAsOk, AsJobQueueBegin(queue_, 0));
  EXPECT_EQ(kAsOk, AsJobQueueEnd(queue_));
  EXPECT_EQ(kAsOk, AsJobQueueDestroy(queue_));
  EXPECT_EQ(kAsErrorInvalid, AsJobQueueDestroy(nullptr));
}

TEST_F(JobQueueTest, ZeroGranularityRunsNothing) {
  ASSERT_EQ(kAsOk, AsJobQueueAdd(queue_, &runner_job_));
  std::vector<int16_t> output(8);
  RenderContext context = ContextOver(output);
  context.granularity = 0;
  // Sub-blocks of 0 frames would never use up the 4 requested, so the run is refused before any
  // job is called.
  EXPECT_EQ(kAsErrorInvalid, AsJobQueueRun(queue_, &context, 4));
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
}  // namespace nuv
