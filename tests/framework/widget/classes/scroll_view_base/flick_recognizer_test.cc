/*
 * Checks the recogniser that turns the release of a touch into a scroll fling gesture. Scripted
 * touches run through the front panel while the recogniser is attached as a listener; it waits
 * while the finger is down, and at the release it posts a gesture if the speed is high enough. The
 * scripts run to 30 ms before it is attached, so the finger is already down by then. The fixture
 * collects what is posted, and Step's return value tells waiting, posted and too slow apart.
 */
#include "framework/widget/classes/scroll_view_base/flick_recognizer.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"

namespace qel::widget {
namespace {

using classes::FlickRecognizer;

class ScrollFlickRecognizerTest : public testing::GestureTest {
 protected:
  FlickRecognizer* AttachFlick() {
    auto* recognizer = NewForTest<FlickRecognizer>(0, 0, id());
    ref_ = Attach(front(), 0, kFlickListenerKey, recognizer);
    return recognizer;
  }
  SharedRef<Listener> ref_;
};

TEST_F(ScrollFlickRecognizerTest, AFastReleasePostsTheVelocityInUnitsPerSecond) {
  Script(
      "20ms touch front 1:100,272\n40ms touch front 1:160,272\n60ms touch front 1:220,272\n"
      "80ms touch front 1:280,272\n100ms touch front\n");
  RunUntil(30);
  FlickRecognizer* flick = AttachFlick();
  EXPECT_EQ(classes::kFlickStepWaiting, flick->Step(0));  // still pressed
  RunUntil(120);
  ASSERT_EQ(1u, gestures.size());
  const testing::Gesture& g = gestures.front();
  EXPECT_EQ(static_cast<uint32_t>(kGestureScrollFling), g.code);
  EXPECT_EQ(0u, g.index);
  // The velocity travels as the raw bits of a float in the gesture's integer word, so it is
  // reinterpreted and not converted.
  const float vx = std::bit_cast<float>(g.x);
  const float vy = std::bit_cast<float>(g.y);
  EXPECT_GT(vx, 1000.0f);  // 60 pixels in 20 ms: about 3000 per second
  EXPECT_NEAR(0.0f, vy, 1.0f);
}

TEST_F(ScrollFlickRecognizerTest, StepAnswersByStateAndSpeed) {
  struct Case {
    const char* name;
    std::string script;
    float axis_x;
    uint32_t expected;
  };
  const Case kCases[] = {
      {"fast", "20ms touch front 1:100,272\n40ms touch front 1:200,272\n60ms touch front\n", 1.0f,
       classes::kFlickStepPosted},
      {"slow", "20ms touch front 1:100,272\n40ms touch front 1:100,272\n60ms touch front\n", 1.0f,
       classes::kFlickStepTooSlow},
      {"fast along an axis its factor removes",
       "20ms touch front 1:100,272\n40ms touch front 1:200,272\n60ms touch front\n", 0.0f,
       classes::kFlickStepTooSlow},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Script(c.script);
    RunUntil(30);
    FlickRecognizer* flick = AttachFlick();
    // The factor weighs the speed along x: with 0, the same 100 pixels in 20 ms count as no
    // movement.
    flick->axis_factors_.x = c.axis_x;
    RunUntil(45);
    EXPECT_EQ(classes::kFlickStepWaiting, flick->Step(0));
    RunUntil(70);
    // The release frame has passed; the panel still shows the release.
    const TouchEvent* record = TouchPanel::GetTouchState(0, 0);
    // Step is asked directly only while the panel still holds the release; the check on the
    // gestures below runs either way.
    if (record != nullptr && record->state == kTouchStateUp) {
      EXPECT_EQ(c.expected, flick->Step(0));
    }
    const bool posted = !gestures.empty();
    // Compares whether anything was posted, not how often, as the frame's own step and the direct
    // call may each post.
    EXPECT_EQ(c.expected == classes::kFlickStepPosted, posted);
    gestures.clear();
    (void)front().Remove(0, kFlickListenerKey, 0);
    ref_ = SharedRef<Listener>();
    RunUntil(200);
  }
}

}  // namespace
}  // namespace qel::widget
