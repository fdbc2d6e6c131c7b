/*
 * Feeds key and mouse input straight to a WindowInput, with no window or SDL event queue, and
 * reads the result from the process-wide InputFeed at the current time, which is why the fixture
 * resets the input around each test.
 */
#include "platform/display/window_input.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/input/tov_ctrl.h"

namespace platform {
namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetInputForTesting(); }
  void TearDown() override { ResetInputForTesting(); }

  static uint32_t FedButtons() { return InputFeed::Get().PadAt(Clock::NowUs()).buttons; }
  static std::vector<TouchPoint> FedTouches() {
    const uint64_t now = Clock::NowUs();
    return InputFeed::Get().TouchSpans(0, now, now).back().input.touches;
  }
};

TEST_F(WindowInputTest, AButtonOfTwoKeysStaysHeldWhileEitherIsDown) {
  WindowInput input;
  input.OnKey(SDLK_BACKSPACE, true);
  input.OnKey(SDLK_TAB, true);
  // Tab still holds the button, so this release must not clear it.
  input.OnKey(SDLK_BACKSPACE, false);
  EXPECT_EQ(kTovCtrlSelect, FedButtons());
  input.OnKey(SDLK_TAB, false);
  EXPECT_EQ(0u, FedButtons());
  input.OnKey(SDLK_TAB, false);  // a release without its press
  EXPECT_EQ(0u, input.Buttons());
}

TEST_F(WindowInputTest, TouchIdsCountUpAndWrapAt128) {
  WindowInput input;
  // 130 presses pass the wrap: press 127 has id 127, press 128 has id 0 and press 129 has id 1.
  for (int press = 0; press < 130; ++press) {
    input.OnButton(1, 2, true, 960, 544);
    const std::vector<TouchPoint> touches = FedTouches();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(press % 128, touches[0].id);
    input.OnButton(1, 2, false, 960, 544);
    Clock::Delay(1000);
  }
  EXPECT_TRUE(FedTouches().empty());
}

TEST_F(WindowInputTest, AWindowWithoutASizeCountsAsTheScreen) {
  WindowInput input;
  // A zero width can't be divided by, so 960 by 544 is assumed: 2000 is clamped to 959 and 300
  // stays.
  input.OnButton(2000, 300, true, 0, 0);
  const std::vector<TouchPoint> touches = FedTouches();
  ASSERT_EQ(1u, touches.size());
  EXPECT_EQ(959, touches[0].x);
  EXPECT_EQ(300, touches[0].y);
}

}  // namespace
}  // namespace platform
