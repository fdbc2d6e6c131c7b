#include <gtest/gtest.h>

#include "platform/processmgr/tov_processmgr.h"
#include "platform/processmgr/processmgr_testing.h"

namespace {

TEST(ProcessManagerTest, CountsKeepAwakeAndNestedGuards) {
  platform::ResetProcessCountsForTesting();
  EXPECT_EQ(0, tovProcessKeepAwake(0));
  EXPECT_EQ(0, tovProcessKeepAwake(0));
  EXPECT_EQ(2, platform::ProcessKeepAwakeCount());

  EXPECT_EQ(0, tovProcessEnterGuard(0, 0));
  EXPECT_EQ(0, tovProcessEnterGuard(0, 0));
  EXPECT_EQ(2, platform::ProcessGuardDepth());
  EXPECT_EQ(0, tovProcessLeaveGuard(0));
  EXPECT_EQ(1, platform::ProcessGuardDepth());
  EXPECT_EQ(0, tovProcessLeaveGuard(0));
  EXPECT_EQ(0, platform::ProcessGuardDepth());
  EXPECT_EQ(2, platform::ProcessGuardEnterCount());
}

TEST(ProcessManagerTest, LeaveWithoutEnterIsRefused) {
  platform::ResetProcessCountsForTesting();
  EXPECT_EQ(kTovProcessErrorNotEntered, tovProcessLeaveGuard(0));
  EXPECT_EQ(0, platform::ProcessGuardDepth());
}

}  // namespace
