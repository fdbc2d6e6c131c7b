#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/tov_kernel.h"
#include "platform/power/power_testing.h"
#include "platform/power/tov_power.h"
#include "platform/unit/unit_calls_testing.h"
#include "tests/support/temp_unit.h"

namespace {

struct Heard {
  std::vector<int32_t> events;
  std::thread::id thread;
};

int32_t Record(int32_t, int32_t, int32_t arg, void* common) {
  auto* heard = static_cast<Heard*>(common);
  heard->events.push_back(arg);
  heard->thread = std::this_thread::get_id();
  return 0;
}

TEST(PowerTest, APostedEventRunsOnTheCreatingThreadAtItsNextQuery) {
  platform::ResetPowerForTesting();
  qrt_test::TempUnit unit;
  Heard heard;
  const int32_t id = tovThreadCreateCallback("TovTestPower", 0, Record, &heard);
  ASSERT_GT(id, 0);
  ASSERT_EQ(0, tovPowerRegisterCallback(id));
  EXPECT_EQ(kTovPowerErrorAlreadyRegistered, tovPowerRegisterCallback(id));

  std::thread poster([] { EXPECT_EQ(1, platform::PostPowerEventForTesting(0x400000)); });
  poster.join();
  EXPECT_TRUE(heard.events.empty());
  EXPECT_EQ(1, tovThreadQueryD());
  ASSERT_EQ(1u, heard.events.size());
  EXPECT_EQ(0x400000, heard.events[0]);
  EXPECT_EQ(std::this_thread::get_id(), heard.thread);

  ASSERT_EQ(0, tovPowerUnregisterCallback(id));
  EXPECT_EQ(0, platform::PostPowerEventForTesting(0x800000));
  EXPECT_EQ(kTovPowerErrorNotRegistered, tovPowerUnregisterCallback(id));
  EXPECT_EQ(0, tovThreadDeleteCallback(id));
  const std::vector<std::string> expected = {"tovPowerRegisterCallback " + std::to_string(id),
                                             "tovPowerUnregisterCallback " + std::to_string(id)};
  EXPECT_EQ(expected, platform::PowerCallsForTesting());
}

TEST(PowerTest, LevelsAreRecordedAndFaultsChangeNothing) {
  platform::ResetPowerForTesting();
  qrt_test::TempUnit unit("fault.tovPowerSetLevels = 2:0x802B0009\n");
  EXPECT_EQ(0, tovPowerSetLevels(41, 41));
  EXPECT_EQ(static_cast<int32_t>(0x802B0009), tovPowerSetLevels(111, 111));
  EXPECT_EQ((std::pair<int32_t, int32_t>{41, 41}), platform::PowerLevelsForTesting());
  platform::ArrangeUnitCallFault(platform::UnitCall::tovPowerRegisterCallback, 1, -2);
  EXPECT_EQ(-2, tovPowerRegisterCallback(5));
  EXPECT_TRUE(platform::PowerCallbacksForTesting().empty());
  EXPECT_EQ(kTovPowerErrorInvalidId, tovPowerRegisterCallback(-1));
  EXPECT_EQ(std::vector<std::string>{"tovPowerSetLevels 41 41"}, platform::PowerCallsForTesting());
}

}  // namespace
