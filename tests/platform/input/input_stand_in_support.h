// Helpers of the input stand-ins' tests: a fresh stand-in state and a script
// loaded at the current moment of the (virtual) platform clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {

class InputStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVirtualClockForTesting(true);
    ResetInputForTesting();
    // Every test starts well after the clock's origin.
    (void)tovThreadDelay(1000000);
  }
  void TearDown() override { ResetInputForTesting(); }

  // Loads the script with its time 0 at this moment; answers that moment.
  uint64_t Load(const std::string& script) {
    std::string error;
    EXPECT_EQ(0, InputFeed::Get().LoadScript(script, &error)) << error;
    return Clock::NowUs();
  }
  static void Wait(uint32_t us) { (void)tovThreadDelay(us); }
};

}  // namespace platform
