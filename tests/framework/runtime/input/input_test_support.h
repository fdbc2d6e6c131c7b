// Helpers of the input devices' tests: the platform stand-ins fed from an
// input script on the virtual clock, one frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

class ScriptedInputTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kFrameUs = 16667;

  void SetUp() override {
    platform::SetVirtualClockForTesting(true);
    platform::ResetInputForTesting();
    // Well after the clock's origin, so that report times are never 0.
    (void)tovThreadDelay(1000000);
  }
  void TearDown() override { platform::ResetInputForTesting(); }

  // Loads the script with its time 0 at this moment; answers that moment.
  static uint64_t Load(const std::string& script) {
    std::string error;
    EXPECT_EQ(0, platform::InputFeed::Get().LoadScript(script, &error)) << error;
    return platform::Clock::NowUs();
  }
  // Lets one frame's time pass.
  static void Wait(uint32_t us = kFrameUs) { (void)tovThreadDelay(us); }
};

}  // namespace qel
