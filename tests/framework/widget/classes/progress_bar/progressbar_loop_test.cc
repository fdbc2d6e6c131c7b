// The progress bar's queued setters in the framework's loop: a worker
// thread queues values as the updater's copy thread does, and each pass of
// the loop applies what was queued before it, in the bar's update.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

using testing::FakePage;
using testing::FrameHarness;
using testing::FrameHarnessOptions;
using testing::HarnessGraphics;

TEST(ProgressbarLoopTest, EachPassAppliesWhatAWorkerQueuedBeforeIt) {
  FrameHarnessOptions options;
  options.graphics = HarnessGraphics::kNone;
  FrameHarness harness(options);
  auto* page = NewForTest<FakePage>(&harness.environment());
  ASSERT_EQ(0, harness.environment().AddRootWidget(page, 0, nullptr));
  auto* bar = NewForTest<Progressbar>(page, 0);
  (void)bar->SetSize(Vector4(600, 24, 0, 0));
  ASSERT_EQ(0, bar->SetMax(1000.0f));
  (void)harness.RunFrames(2);
  // Steps: what the worker queues (percent x 10, a -1 that is dropped, a
  // value past the maximum), and what the bar shows after the next pass.
  struct Step {
    float queued;
    float shown;
  };
  const std::vector<Step> kSteps = {{100, 100}, {250, 250}, {-1, 250}, {0, 0},
                                    {990, 990}, {1500, 1000}};
  std::atomic<int> queued{-1};
  std::atomic<int> applied{-1};
  std::thread worker([&] {
    for (int i = 0; i < static_cast<int>(kSteps.size()); ++i) {
      while (applied.load() != i - 1) std::this_thread::yield();
      EXPECT_EQ(0, bar->SetValueAsync(0, 0, kSteps[i].queued));
      queued.store(i);
    }
  });
  float before = bar->GetValue(0);
  for (int i = 0; i < static_cast<int>(kSteps.size()); ++i) {
    SCOPED_TRACE(i);
    while (queued.load() != i) std::this_thread::yield();
    EXPECT_FLOAT_EQ(before, bar->GetValue(0)) << "nothing is applied outside the loop";
    ASSERT_TRUE(harness.RunFrame());
    EXPECT_FLOAT_EQ(kSteps[i].shown, bar->GetValue(0));
    before = bar->GetValue(0);
    applied.store(i);
  }
  worker.join();
  // A direct set in the loop's thread cancels a value queued before it.
  ASSERT_EQ(0, bar->SetValueAsync(0, 0, 700.0f));
  ASSERT_EQ(0, bar->SetValue(0, 0, 300.0f));
  ASSERT_TRUE(harness.RunFrame());
  EXPECT_FLOAT_EQ(300.0f, bar->GetValue(0));
}

}  // namespace
}  // namespace qel::widget
