#include <gtest/gtest.h>

#include "platform/processmgr/processmgr_testing.h"
#include "platform/processmgr/tov_processmgr.h"
#include "tests/support/temp_unit.h"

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

TEST(ProcessManagerTest, FaultsFromTheUnitAndFromCodeChangeNothing) {
  platform::ResetProcessCountsForTesting();
  qrt_test::TempUnit unit("fault.tovProcessEnterGuard = 1:0x8002000C\n");
  platform::ProcessFailNextLeaveGuard(-3);
  EXPECT_EQ(kTovProcessErrorNotEntered, tovProcessEnterGuard(0, 0));
  EXPECT_EQ(0, platform::ProcessGuardDepth());
  EXPECT_EQ(0, tovProcessEnterGuard(0, 0));
  EXPECT_EQ(-3, tovProcessLeaveGuard(0));
  EXPECT_EQ(1, platform::ProcessGuardDepth());
  EXPECT_EQ(0, tovProcessLeaveGuard(0));

  platform::ProcessFailNextEnterGuard(-4);
  platform::ProcessFailNextEnterGuard(0);
  EXPECT_EQ(0, tovProcessEnterGuard(0, 0)) << "a code of 0 cancels";
  EXPECT_EQ(0, tovProcessLeaveGuard(0));
}

}  // namespace
