// The budget sweep itself: a success at a budget must make what the path
// makes with room to spare, and the path's settle step runs once the heap is
// back, before what is left in use is counted.
#include "tests/support/heap/exhaustion_sweep.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/heap/global_heap.h"
#include "tests/framework/runtime/heap/copy_text_path.h"

namespace qrt_test {
namespace {

constexpr int32_t kNoMemory = -100;

TEST(ExhaustionSweepTest, ASuccessAtABudgetMustMakeTheAnswerOfRoomToSpare) {
  for (const bool keeps_all : {true, false}) {
    SCOPED_TRACE(keeps_all ? "the fallback keeps the text" : "the fallback cuts it short");
    ExhaustionSweep sweep;
    sweep.path = [keeps_all] { return CopyText(keeps_all); };
    sweep.answer = [] { return CopiedText(); };
    sweep.step = 16;
    const SweepOutcome outcome = RunExhaustionSweep(sweep);
    EXPECT_TRUE(outcome.succeeded);
    if (keeps_all) {
      EXPECT_EQ("", outcome.Report());
      EXPECT_EQ(0u, outcome.first_success);
    } else {
      // Budget 0 has no room for the block: the short copy is a fault, and
      // the sweep goes on to the first budget that copies it all.
      EXPECT_EQ("budget 0: succeeded with another answer than with room to spare\n",
                outcome.Report());
      EXPECT_LT(0u, outcome.first_success);
    }
  }
}

// A block the path hands on to be freed later, as a frame's tear-down
// would; the tear-down needs room of its own, so it can only finish once
// the heap is back.
void* g_pending = nullptr;
int32_t MakeAndHandOn() {
  g_pending = qel::GlobalAlloc(64);
  return g_pending != nullptr ? 0 : kNoMemory;
}
void TearDownPending() {
  void* scratch = qel::GlobalAlloc(4096);
  if (scratch == nullptr) return;
  qel::GlobalFree(g_pending);
  g_pending = nullptr;
  qel::GlobalFree(scratch);
}

TEST(ExhaustionSweepTest, ThePathsSettleStepRunsOnceTheHeapIsBack) {
  ExhaustionSweep sweep;
  sweep.path = &MakeAndHandOn;
  sweep.out_of_memory_codes = {kNoMemory};
  sweep.step = 64;
  sweep.settle = &TearDownPending;
  const SweepOutcome settled = RunExhaustionSweep(sweep);
  EXPECT_EQ("", settled.Report());
  EXPECT_TRUE(settled.succeeded);
  EXPECT_LT(0u, settled.first_success);

  // Without it the block stays.
  sweep.settle = nullptr;
  const SweepOutcome unsettled = RunExhaustionSweep(sweep);
  EXPECT_FALSE(unsettled.succeeded);
  EXPECT_NE(std::string::npos,
            unsettled.Report().find("a second run with the heap as it is answered 0 and left"))
      << unsettled.Report();
  TearDownPending();
}

}  // namespace
}  // namespace qrt_test
