// The run queries the graphical view and its pages ask while the update job
// runs.
#include <gtest/gtest.h>

#include "tests/support/temp_unit.h"
#include "updater/engine/engine_result.h"
#include "updater/phase_runner.h"
#include "updater/update_context.h"

namespace updater {
namespace {

// The mode step rewrites the stored byte (0xFF for 0x40 to 0x42 after a
// failure) before the closing dialog asks, so the answer comes from the
// byte the run read.
TEST(GuiQueriesTest, TheFinalKindIsTheByteTheRunReadNotTheStoredOne) {
  qrt_test::TempUnit unit("update_mode = 0xFF\n");
  struct Case {
    int32_t read;
    int32_t final_kind;
  };
  const Case kCases[] = {{0x40, 1}, {0x41, 1}, {0x42, 1}, {0x43, 1}, {0x3F, 0},
                         {0x44, 0}, {0x10, 0}, {0xFF, 0}, {-1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.read);
    UpdateContext context;
    context.updateMode = c.read;
    SetUpdateContext(&context);
    EXPECT_EQ(c.final_kind, IsFinalUpdateKind());
    SetUpdateContext(nullptr);
  }
}

// The progress display asks for the write run's progress also when the
// engine has no run (just before the write and after it): that refusal
// leaves the run's result alone.
TEST(GuiQueriesTest, AProgressQueryWithoutARunLeavesTheResultUnset) {
  UpdateContext context;
  SetUpdateContext(&context);
  int32_t percent = -1;
  uint64_t remaining = 7;
  EXPECT_EQ(kEngineErrorBadState, GetRunProgress(&percent, &remaining));
  EXPECT_EQ(kResultNotSet, context.result);
  EXPECT_EQ(-1, percent);
  EXPECT_EQ(7u, remaining);
  SetUpdateContext(nullptr);
}

}  // namespace
}  // namespace updater
