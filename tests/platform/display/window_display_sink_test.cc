/*
 * Runs the window sink on SDL's dummy driver and checks both directions: frames go in through the
 * tovDisplay calls and are read back as pixels, while made-up SDL events go through the queue and
 * come out as pad buttons, touches or a close. The fixture borrows the window from the current
 * sink. Pushed events and frames are settled once WaitIdle returns, so the checks come after it.
 * The last two tests do without the fixture and cover the cases where no usable window exists.
 */
#include "platform/display/window_display_sink.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/display/display_testing.h"
#include "platform/display/window_display_check.h"
#include "platform/display/tov_display.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/input/tov_ctrl.h"
#include "platform/kernel/debug_capture.h"
#include "tests/platform/display/test_frame.h"

namespace platform {
namespace {

int g_closes = 0;
void CountClose() { ++g_closes; }

class WindowSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to precede the sink's creation, since SDL picks its driver when video starts. The dummy
    // one needs no screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ResetInputForTesting();
    g_closes = 0;
    WindowDisplaySink::SetCloseHandler(&CountClose);
    SetDisplaySinkForTesting("window");
    // A window that can't be made leaves the sink at "none", so this stops the test before window_
    // is used.
    ASSERT_EQ("window", DisplaySinkForTesting());
    window_ = WindowDisplaySink::Current();
    ASSERT_NE(nullptr, window_);
  }
  void TearDown() override {
    SetDisplaySinkForTesting("none");
    EXPECT_EQ(nullptr, WindowDisplaySink::Current());
    WindowDisplaySink::SetCloseHandler(nullptr);
    ResetInputForTesting();
  }

  void Push(SDL_Event event) { ASSERT_EQ(1, SDL_PushEvent(&event)); }
  // Only queues the event: the button is settled once WaitIdle has returned. The window's id is
  // filled in so that the event belongs to this window.
  void Key(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window_->WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    Push(event);
  }
  // x and y are window pixels, which equal screen positions only while the window is 960 by 544.
  void Button(int x, int y, bool down, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window_->WindowId();
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    Push(event);
  }
  void Motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window_->WindowId();
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
  }
  uint32_t PadButtons() {
    TovCtrlSample sample{};
    EXPECT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));
    return sample.buttons;
  }
  // The front panel's touches in force now.
  std::vector<TouchPoint> FrontTouches() {
    // One instant serves as both ends of the span asked for, so the last span is what holds now.
    const uint64_t now = Clock::NowUs();
    return InputFeed::Get().TouchSpans(0, now, now).back().input.touches;
  }
  // The two waits differ: the first is for the display to take the frame, the second for the
  // window to finish with it. A failed ASSERT leaves only this helper, not the calling test.
  void Show(const TestFrame& frame) {
    ASSERT_EQ(0, tovDisplaySetFrameBuf(0, 0, &frame.record, 1));
    ASSERT_EQ(0, tovDisplayWaitSetFrameBuf());
    window_->WaitIdle();
  }

  WindowDisplaySink* window_ = nullptr;
};

TEST_F(WindowSinkTest, TheWindowShowsEachFrameWithoutItsAlpha) {
  // Two frames, since the second must replace the first: a stale picture would fail at seed 200.
  for (uint8_t seed : {10, 200}) {
    SCOPED_TRACE(seed);
    TestFrame frame(960, 544, 960, seed);
    Show(frame);
    const DisplayFrame shown = window_->ReadPixels();
    ASSERT_EQ(960u, shown.width);
    ASSERT_EQ(544u, shown.height);
    int mismatches = 0;
    // Strides of 17 and 13 sample 32 rows by 74 columns, 2368 pixels instead of all 522240.
    for (uint32_t y = 0; y < 544; y += 17) {
      for (uint32_t x = 0; x < 960; x += 13) {
        const uint8_t* got = &shown.pixels[(static_cast<size_t>(y) * 960 + x) * 4];
        const uint8_t* want = frame.Pixel(x, y);
        // Three bytes are compared, leaving out the fourth, alpha. Every mismatch is counted but
        // just the first three are reported, which keeps a broken frame's log short.
        if (std::memcmp(got, want, 3) != 0 && ++mismatches <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(0, mismatches);
  }
  EXPECT_EQ(2, DisplayFrameCount());
}

TEST_F(WindowSinkTest, TheWindowTakesTheSizeOfTheFrames) {
  int32_t width = 0;
  int32_t height = 0;
  window_->WindowSize(&width, &height);
  EXPECT_EQ(960, width);
  EXPECT_EQ(544, height);
  TestFrame small(480, 272, 480, 1);
  Show(small);
  window_->WindowSize(&width, &height);
  EXPECT_EQ(480, width);
  EXPECT_EQ(272, height);
  const DisplayFrame shown = window_->ReadPixels();
  ASSERT_EQ(480u, shown.width);
  ASSERT_EQ(272u, shown.height);
  // The last pixel, at byte 522236 of 522240: a wrong row length or a cut-off edge would show
  // here.
  EXPECT_EQ(0, std::memcmp(&shown.pixels[(271 * 480 + 479) * 4], small.Pixel(479, 271), 3));
}

TEST_F(WindowSinkTest, KeysHoldPadButtons) {
  struct Case {
    SDL_Keycode key;
    uint32_t button;
  };
  const Case cases[] = {
      {SDLK_UP, kTovCtrlUp},
      {SDLK_DOWN, kTovCtrlDown},
      {SDLK_LEFT, kTovCtrlLeft},
      {SDLK_RIGHT, kTovCtrlRight},
      {SDLK_x, kTovCtrlFace1},
      {SDLK_z, kTovCtrlFace2},
      {SDLK_a, kTovCtrlFace3},
      {SDLK_s, kTovCtrlFace4},
      {SDLK_q, kTovCtrlL},
      {SDLK_w, kTovCtrlR},
      {SDLK_RETURN, kTovCtrlStart},
      {SDLK_BACKSPACE, kTovCtrlSelect},
      {SDLK_h, kTovCtrlHome},
      {SDLK_EQUALS, kTovCtrlVolumeUp},
      {SDLK_MINUS, kTovCtrlVolumeDown},
  };
  // Each key is let go before the next goes down, so the pad must equal one button exactly and a
  // stuck one shows at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    Key(c.key, true);
    window_->WaitIdle();
    EXPECT_EQ(c.button, PadButtons());
    Key(c.key, false);
    window_->WaitIdle();
    EXPECT_EQ(0u, PadButtons());
  }
}

TEST_F(WindowSinkTest, ButtonsAddUpAndOtherKeysAreIgnored) {
  Key(SDLK_UP, true);
  Key(SDLK_x, true);
  Key(SDLK_F5, true);
  Key(SDLK_x, true);  // a key repeat
  window_->WaitIdle();
  EXPECT_EQ(kTovCtrlUp | kTovCtrlFace1, PadButtons());
  Key(SDLK_UP, false);
  window_->WaitIdle();
  EXPECT_EQ(kTovCtrlFace1, PadButtons());
}

TEST_F(WindowSinkTest, TheLeftMouseButtonIsAFingerOnTheFrontPanel) {
  Button(100, 50, true);
  window_->WaitIdle();
  std::vector<TouchPoint> touches = FrontTouches();
  ASSERT_EQ(1u, touches.size());
  EXPECT_EQ(100, touches[0].x);
  EXPECT_EQ(50, touches[0].y);
  const uint8_t first_id = touches[0].id;

  Motion(300, 400);
  window_->WaitIdle();
  touches = FrontTouches();
  ASSERT_EQ(1u, touches.size());
  EXPECT_EQ(300, touches[0].x);
  EXPECT_EQ(400, touches[0].y);
  EXPECT_EQ(first_id, touches[0].id) << "a drag keeps its finger";

  Button(300, 400, false);
  Motion(10, 10);  // no button held: no touch
  window_->WaitIdle();
  EXPECT_TRUE(FrontTouches().empty());

  Button(5, 5, true, SDL_BUTTON_RIGHT);
  window_->WaitIdle();
  EXPECT_TRUE(FrontTouches().empty()) << "only the left button touches";

  Button(959, 543, true);
  window_->WaitIdle();
  touches = FrontTouches();
  ASSERT_EQ(1u, touches.size());
  EXPECT_NE(first_id, touches[0].id) << "a new touch, a new id";
  EXPECT_EQ(959, touches[0].x);
  EXPECT_EQ(543, touches[0].y);
}

TEST_F(WindowSinkTest, PositionsAreScaledToTheScreen) {
  TestFrame small(480, 272, 480, 1);
  Show(small);
  // A 480-wide window on a 960-wide screen doubles positions: 240 becomes 480, and 136 of 272
  // becomes 272 of 544.
  Button(240, 136, true);
  window_->WaitIdle();
  std::vector<TouchPoint> touches = FrontTouches();
  ASSERT_EQ(1u, touches.size());
  EXPECT_EQ(480, touches[0].x);
  EXPECT_EQ(272, touches[0].y);
  // Scaled, 5000 would be 10000 and -20 would be -40; they are clamped to 959 and 0.
  Motion(5000, -20);  // outside the window, as a drag may go
  window_->WaitIdle();
  touches = FrontTouches();
  ASSERT_EQ(1u, touches.size());
  EXPECT_EQ(959, touches[0].x);
  EXPECT_EQ(0, touches[0].y);
}

TEST_F(WindowSinkTest, LosingFocusLetsGoOfEverything) {
  Key(SDLK_LEFT, true);
  Button(10, 10, true);
  // No release events follow, as a window may not see them once focus is gone; the focus loss must
  // do it all.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = window_->WindowId();
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  window_->WaitIdle();
  EXPECT_EQ(0u, PadButtons());
  EXPECT_TRUE(FrontTouches().empty());
}

TEST_F(WindowSinkTest, ClosingTheWindowRunsTheCloseHandler) {
  struct Case {
    const char* name;
    bool window_event;
  };
  for (const Case& c : {Case{"quit", false}, Case{"window close", true}}) {
    SCOPED_TRACE(c.name);
    g_closes = 0;
    Key(SDLK_RETURN, true);
    SDL_Event event{};
    if (c.window_event) {
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = window_->WindowId();
      event.window.event = SDL_WINDOWEVENT_CLOSE;
    } else {
      event.type = SDL_QUIT;
    }
    Push(event);
    window_->WaitIdle();
    window_->WaitIdle();  // the close event queues a quit
    // One run in both cases: a window close must not count once for itself and again for the quit
    // it leads to.
    EXPECT_EQ(1, g_closes);
    EXPECT_EQ(0u, PadButtons()) << "held keys are let go";
  }
}

TEST(WindowSinkFallbackTest, WithoutAVideoDriverFramesGoNowhere) {
  // SDL can't start with this name, so the sink falls back to "none" and there is no window.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  DebugCapture capture;
  SetDisplaySinkForTesting("window");
  EXPECT_EQ("none", DisplaySinkForTesting());
  EXPECT_EQ(nullptr, WindowDisplaySink::Current());
  EXPECT_NE(std::string::npos, capture.Text().find("tovDisplay: no window"));
  // The environment is shared by the whole process, so the working driver is put back for later
  // tests.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// A window on a driver that shows nothing is no window: the host's start
// refuses QRT_DISPLAY=window then. The rule, and SDL as it answers here for
// the drivers a test can choose on any machine.
TEST(WindowDisplayCheckTest, OnlyADriverThatShowsAWindowCounts) {
  // The rule by itself, without SDL: an empty answer means the window counts. x11 stands twice,
  // since a driver that can show windows is still refused with no display.
  const struct {
    const char* driver;
    int displays;
    bool shows;
  } rules[] = {
      {"x11", 1, true},        {"wayland", 2, true},  {"KMSDRM", 1, true},
      {"offscreen", 1, false}, {"dummy", 1, false},   {"evdev", 1, false},
      {"x11", 0, false},
  };
  for (const auto& rule : rules) {
    SCOPED_TRACE(rule.driver);
    const std::string problem = WindowDriverProblem(rule.driver, rule.displays);
    EXPECT_EQ(rule.shows, problem.empty()) << problem;
  }
  struct Case {
    const char* driver;
    const char* problem;
  };
  // These go through SDL itself. The last text stops at the bracket, so the detail that follows is
  // not pinned down.
  const Case cases[] = {
      {"offscreen", "its video driver is \"offscreen\", which shows nothing"},
      {"dummy", "its video driver is \"dummy\", which shows nothing"},
      {"no-such-driver", "SDL opens no display ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_VIDEODRIVER", c.driver, 1);
    DebugCapture capture;
    EXPECT_NE(std::string::npos, WindowDisplayProblem().find(c.problem));
    EXPECT_EQ("", capture.Text()) << "the check prints nothing itself";
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace platform
