// The flick recognizers, the rear panel's tracking recognizer and the touch
// capture recognizer, with strokes scripted through the real panels on the
// virtual clock. The recognizers take the settings a widget's attachment
// gives them: distances and speeds at their defaults, either axis, the
// whole 960 x 544 screen as the area. One gesture unit is 8.75 pixels.
#include "framework/widget/gesture/flick_recognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "framework/widget/gesture/multi_flick_recognizer.h"
#include "framework/widget/gesture/touch_capture_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer_b.h"
#include "framework/widget/input/listener_table.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"

namespace qel::widget {
namespace {

using testing::Gesture;
using testing::GestureTest;

// One finger's samples: from `at` ms every `every` ms, moving (dx, dy)
// pixels a sample, `steps` samples; then it rests or lifts.
struct Stroke {
  int id;
  int at;
  int x;
  int y;
  int dx;
  int dy;
  // Counts the moves after the press, so a stroke has steps + 1 samples: {1, 20, 200, 300, 45, 0,
  // 4} touches at 20, 36, 52, 68 and 84 ms and ends at x = 380.
  int steps;
  int every = 16;
};

// An empty touch list writes a line with no fingers, which is how the scripts lift them all. One
// touch gives, for instance, "20ms touch front 1:200,300".
std::string Line(int ms, const char* panel, const std::vector<std::string>& touches) {
  std::string line = std::to_string(ms) + "ms touch " + panel;
  for (const std::string& t : touches) line += " " + t;
  return line + "\n";
}

// The script of one stroke, with an optional turn (a second leg) and the
// lift at `lift` ms.
std::string OneStroke(const char* panel, const Stroke& s, int lift, int turn_dx = 0,
                      int turn_dy = 0, int turn_steps = 0) {
  std::string script;
  int x = s.x;
  int y = s.y;
  int t = s.at;
  auto touch = [&](int px, int py) {
    return std::to_string(s.id) + ":" + std::to_string(px) + "," + std::to_string(py);
  };
  script += Line(t, panel, {touch(x, y)});
  // Both legs share one clock and one position, so the turn goes on from where the first leg
  // stopped. The lift time is absolute and has to come after the last sample: 4 steps and 14 turn
  // steps from 20 ms end at 308 ms.
  for (int i = 0; i < s.steps + turn_steps; ++i) {
    t += s.every;
    x += i < s.steps ? s.dx : turn_dx;
    y += i < s.steps ? s.dy : turn_dy;
    script += Line(t, panel, {touch(x, y)});
  }
  return script + Line(lift, panel, {});
}

// The codes posted, repeats folded into one.
std::vector<uint32_t> Folded(const std::vector<Gesture>& gestures) {
  std::vector<uint32_t> out;
  for (const Gesture& g : gestures) {
    // Folding applies to neighbours; a code that comes back after a different one is listed again,
    // so the order of phases stays visible.
    if (out.empty() || out.back() != g.code) out.push_back(g.code);
  }
  return out;
}

// The widget's attachment settings.
FlickParams AttachedParams() {
  // Zero stands for unset here: taking the parameters in replaces values below a small epsilon
  // with the recognizer's own defaults. The start speed and start time limit keep what FlickParams
  // gives them.
  FlickParams p;
  p.sampleStep = p.resolveDistanceX = p.longDistanceX = p.resolveDistanceY = 0.0f;
  p.motionParamA = p.motionParamB = p.longFlingParam = p.flingSpeed = p.longFlingSpeed = 0.0f;
  p.area = Rect(0.0f, 0.0f, 960.0f, 544.0f);
  p.axisMode = 2;
  return p;
}

class FlickTest : public GestureTest {
 protected:
  SharedRef<Listener> AttachFlick(int32_t pointer) {
    auto* flick = NewForTest<FlickRecognizer>(0, pointer, id());
    const FlickParams p = AttachedParams();
    flick->SetFlickParams(&p);
    flick_ = flick;
    auto ref = Attach(front(), pointer, kFlickListenerKey, flick);
    // The pass for new listeners is run by hand, so the recognizer gets a step now, before the
    // next frame.
    front().Dispatch(&InputManager::GetRecord(), 1);
    TakeEvents();
    return ref;
  }
  // Gives the first posting of the code; 0 means it was not posted, which the stroke test relies
  // on to skip the timing check for strokes without a fling.
  uint32_t TimeOf(uint32_t code) const {
    for (const Gesture& g : gestures) {
      if (g.code == code) return g.at_ms;
    }
    return 0;
  }
  FlickRecognizer* flick_ = nullptr;
};

struct FlickCase {
  const char* name;
  Stroke stroke;
  int lift;
  int turn_dx;
  int turn_dy;
  int turn_steps;
  std::vector<uint32_t> codes;
};

class FlickStrokeTest : public FlickTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(FlickStrokeTest, PostsTheCodesOfTheStroke) {
  const FlickCase& c = GetParam();
  Script(OneStroke("front", c.stroke, c.lift, c.turn_dx, c.turn_dy, c.turn_steps));
  RunUntil(static_cast<uint32_t>(c.stroke.at + 5));
  auto ref = AttachFlick(0);
  RunUntil(static_cast<uint32_t>(c.lift + 100));
  EXPECT_EQ(c.codes, Folded(gestures));
  if (TimeOf(kGestureFling) != 0) {
    EXPECT_GE(TimeOf(kGestureFling), TimeOf(kGestureFlickStart) + 240) << "resolved after 240 ms";
  }
  // Here x names the pointer, not a position: the recognizer sits on channel 0.
  for (const Gesture& g : gestures) EXPECT_EQ(0, g.x);
  EXPECT_TRUE(front().channel(0).empty() || front().channel(0).begin()->second.marked != 0)
      << "a give-up leaves the table";
}

// Distances are compared in units of 8.75 pixels. Four steps of 45 make 180 pixels or 20.6 units,
// past the 20 needed across and the 15 needed down; three steps of 40 make 13.7 and fall short.
// Fourteen steps of 45 make 72 units, beyond the long distance of 50, and 45 pixels in 16 ms is
// about 321 units a second: above the 230 of a normal fling, below the 500 of a long one. The slow
// move covers 4.6 units, over the sample step of 2.3, at about 14 units a second.
INSTANTIATE_TEST_SUITE_P(
    Strokes, FlickStrokeTest,
    ::testing::Values(
        FlickCase{"a press that does not move never flicks", {1, 20, 400, 300, 0, 0, 0}, 700, 0, 0,
                  0, {}},
        FlickCase{"a slow move beyond the sample step gives up", {1, 20, 400, 300, 2, 0, 20},
                  700, 0, 0, 0, {}},
        FlickCase{"a short fast stroke flings and follows until the lift",
                  {1, 20, 200, 300, 45, 0, 4}, 600, 2, 0, 14,
                  {kGestureFlickStart, kGestureFlickMove, kGestureFling, kGestureFlingFollow,
                   kGestureFlingEnd}},
        FlickCase{"a fast stroke short of the resolve distance ends at the lift",
                  {1, 20, 200, 300, 40, 0, 3}, 600, 0, 0, 0,
                  {kGestureFlickStart, kGestureFlickMove, kGestureFlickEnd}},
        FlickCase{"a long stroke needs the long fling speed", {1, 20, 100, 300, 45, 0, 14}, 600, 0,
                  0, 0, {kGestureFlickStart, kGestureFlickMove, kGestureFlickEnd}},
        FlickCase{"a vertical stroke flings on its own distance",
                  {1, 20, 480, 60, 0, 45, 4}, 600, 0, 2, 14,
                  {kGestureFlickStart, kGestureFlickMove, kGestureFling, kGestureFlingFollow,
                   kGestureFlingEnd}},
        FlickCase{"a turn of more than 45 degrees ends the flick",
                  {1, 20, 200, 100, 45, 0, 3}, 600, 0, 45, 3,
                  {kGestureFlickStart, kGestureFlickMove, kGestureFlickEnd}}),
    [](const ::testing::TestParamInfo<FlickCase>& info) {
      return testing::CaseName(info.param.name);
    });

TEST_F(FlickTest, ASecondFingerEndsAOnePointerFlick) {
  Script(Line(20, "front", {"1:200,300"}) + Line(36, "front", {"1:245,300"}) +
         Line(52, "front", {"1:290,300"}) + Line(68, "front", {"1:335,300", "2:700,100"}) +
         Line(300, "front", {}));
  RunUntil(25);
  auto ref = AttachFlick(0);
  RunUntil(75);  // the second finger is down
  // By 68 ms the finger has gone 135 pixels, or 15.4 units, and the 240 ms are not over, so the
  // flick is still open when the second finger arrives.
  ASSERT_EQ(1, flick_->state_ == 2 ? 1 : 0) << "flicking";
  // Adding the same ref to channel 1 makes one recognizer listen to both fingers; the extra
  // dispatch steps it before the next frame.
  ASSERT_EQ(0, front().Add(1, kFlickListenerKey, ref));
  front().Dispatch(&InputManager::GetRecord(), 1);
  TakeEvents();
  RunUntil(400);
  EXPECT_EQ((std::vector<uint32_t>{kGestureFlickStart, kGestureFlickMove, kGestureFlickEnd}),
            Folded(gestures));
}

TEST_F(FlickTest, AFingerChangeAfterTheFlingHoldsTheChannelsUntilAllAreUp) {
  std::string script = OneStroke("front", {1, 20, 200, 300, 45, 0, 4}, 2000, 2, 0, 14);
  // Drops the lift line, whose 2000 ms serves as a marker to search for. The last sample is at 308
  // ms, so the lines added from 320 ms keep the script in time order.
  script = script.substr(0, script.rfind("2000ms"));
  // A second finger joins, the first lifts, the second lifts.
  script += Line(320, "front", {"1:260,300", "2:700,100"});
  script += Line(360, "front", {"2:700,100"});
  script += Line(500, "front", {});
  Script(script);
  RunUntil(25);
  auto ref = AttachFlick(0);
  RunUntil(330);
  ASSERT_EQ(3, flick_->state_) << "flung, the first finger still down";
  ASSERT_EQ(0, front().Add(1, kFlickListenerKey, ref));
  front().Dispatch(&InputManager::GetRecord(), 1);
  TakeEvents();
  // At 420 ms the first finger is up and the second stays down until 500 ms: the fling has ended,
  // yet state 4 keeps capturing. The give-up comes after the last lift and still carries the
  // capture bit.
  RunUntil(420);
  EXPECT_EQ(4, flick_->state_);
  EXPECT_EQ(kGestureFlingEnd, gestures.back().code);
  EXPECT_EQ(kListenerCapture, flick_->last_result_) << "still holding";
  RunUntil(600);
  EXPECT_EQ(kGestureGiveUp | kListenerCapture, flick_->last_result_) << "all up";
}

TEST_F(FlickTest, TheMotionWeightRisesFromTheFadeStartAndTheInertiaRamps) {
  Script(OneStroke("front", {1, 20, 200, 300, 45, 0, 4}, 900, 2, 0, 30));
  RunUntil(25);
  auto ref = AttachFlick(0);
  float sx = -1.0f, sy = -1.0f, cx = -1.0f, cy = -1.0f, w = -1.0f;
  EXPECT_EQ(0, flick_->GetMotion(&sx, &sy, &cx, &cy, &w)) << "no flick yet";
  EXPECT_EQ(-1.0f, w) << "outputs left alone";
  while (flick_->state_ != 2) Frame();
  const uint32_t start = gestures.back().at_ms;
  ASSERT_EQ(1, flick_->GetMotion(&sx, &sy, &cx, &cy, &w));
  EXPECT_EQ(0.0f, w) << "before the fade start";
  EXPECT_EQ(200.0f - 480.0f, sx) << "the press, centred";
  std::vector<float> weights;
  while (flick_->state_ == 2) {
    Frame();
    // The state is read again after the frame because the frame that flings reports weight 1,
    // which belongs to state 3 and is checked below.
    if (flick_->GetMotion(&sx, &sy, &cx, &cy, &w) == 1 && flick_->state_ == 2) weights.push_back(w);
  }
  ASSERT_EQ(3, flick_->state_);
  for (size_t i = 1; i < weights.size(); ++i) EXPECT_GE(weights[i], weights[i - 1]);
  EXPECT_LE(weights.back(), 1.0f);
  EXPECT_GE(gestures.back().at_ms, start + 240);
  ASSERT_EQ(1, flick_->GetMotion(&sx, &sy, &cx, &cy, &w));
  EXPECT_EQ(1.0f, w) << "flung";
  float ix = 0.0f, iy = 0.0f;
  ASSERT_EQ(1, flick_->GetInertia(&ix, &iy));
  float full_x = 0.0f, full_y = 0.0f;
  // Asking the motion itself gives the step without the ramp. With the ramp at (t / 1000) squared,
  // a factor below 0.01 means t is under 100 ms; the added 1e-6 covers a full step of zero.
  flick_->motion_->InertiaStep(&full_x, &full_y);
  EXPECT_LT(std::fabs(ix), std::fabs(full_x) * 0.01f + 1e-6f) << "(t / 1000 ms) squared, t small";
}

TEST(FlickParamsTest, ValuesBelowTheEpsilonTakeTheirDefaults) {
  struct Case {
    const char* name;
    float FlickParams::*field;
    float one;
    float multi;
  };
  const Case kCases[] = {
      {"sampleStep", &FlickParams::sampleStep, 2.3f, 8.0f},
      {"resolveDistanceX", &FlickParams::resolveDistanceX, 20.0f, 30.0f},
      {"longDistanceX", &FlickParams::longDistanceX, 50.0f, 30.0f},
      {"resolveDistanceY", &FlickParams::resolveDistanceY, 15.0f, 15.0f},
      {"motionParamA", &FlickParams::motionParamA, 50.0f, 40.0f},
      {"motionParamB", &FlickParams::motionParamB, 50.0f, 40.0f},
      {"longFlingParam", &FlickParams::longFlingParam, 80.0f, 40.0f},
      {"flingSpeed", &FlickParams::flingSpeed, 230.0f, 250.0f},
      {"longFlingSpeed", &FlickParams::longFlingSpeed, 500.0f, 250.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (float given : {0.0f, -3.0f, 1e-8f}) {
      FlickParams p;
      p.*c.field = given;
      FlickParams one;
      one.AssignWithDefaults(p, FlickParams::OnePointerDefaults());
      EXPECT_EQ(c.one, one.*c.field);
      FlickParams multi;
      multi.AssignWithDefaults(p, FlickParams::MultiPointerDefaults());
      EXPECT_EQ(c.multi, multi.*c.field);
    }
    FlickParams kept;
    // 1.5 lies below each of these defaults and is still kept, so a default fills in for a missing
    // value and is no lower limit.
    kept.*c.field = 1.5f;
    FlickParams out;
    out.AssignWithDefaults(kept, FlickParams::OnePointerDefaults());
    EXPECT_EQ(1.5f, out.*c.field);
  }
  FlickParams p;
  p.startSpeed = 0.0f;
  p.startTimeLimit = 0.0f;
  FlickParams out;
  out.AssignWithDefaults(p, FlickParams::OnePointerDefaults());
  EXPECT_EQ(0.0f, out.startSpeed) << "no default for the start speed";
  EXPECT_EQ(0.0f, out.startTimeLimit);
  // Clamping is a separate step: the assignment let the zero time limit through, and Clamp raises
  // it to 400.
  out.Clamp();
  EXPECT_EQ(400.0f, out.startTimeLimit);
  const FlickLimits& limits = FlickLimits::Shared();
  EXPECT_EQ(&limits, &FlickLimits::Shared());
  EXPECT_EQ(240.0f, limits.resolveTime);
  EXPECT_EQ(1000.0f, limits.rampTime);
  EXPECT_EQ(80.0f, limits.fadeStart);
  EXPECT_EQ(1000.0f, limits.idleLimit);
}

TEST_F(FlickTest, AOnePointerFlickTakesNewParametersOnlyWhileIdle) {
  FlickRecognizer flick(0, 0, id());
  FlickParams p = AttachedParams();
  p.startSpeed = 33.0f;
  flick.SetFlickParams(&p);
  // A null pointer leaves the parameters as they were; 33 is read back below.
  flick.SetFlickParams(nullptr);
  FlickParams out;
  flick.GetFlickParams(&out);
  EXPECT_EQ(33.0f, out.startSpeed);
  flick.state_ = 2;
  p.startSpeed = 44.0f;
  flick.SetFlickParams(&p);
  flick.GetFlickParams(&out);
  EXPECT_EQ(33.0f, out.startSpeed);
  // The multi-pointer recognizer keeps two copies: configured_ takes a new value at once, even in
  // state 2, while params_ waits for ResetFlick to bring it over.
  MultiFlickRecognizer multi(1, 0, id());
  multi.state_ = 2;
  multi.SetFlickParams(&p);
  EXPECT_EQ(44.0f, multi.configured_.startSpeed) << "stored at any time";
  EXPECT_NE(44.0f, multi.params_.startSpeed) << "taken at the next reset";
  multi.ResetFlick();
  EXPECT_EQ(44.0f, multi.params_.startSpeed);
}

// The rear panel's source is stepped by hand: only the front one is
// registered with the input manager.
class RearTest : public FlickTest {
 protected:
  void SetUp() override {
    FlickTest::SetUp();
    ASSERT_EQ(0, TouchPanel::Enable(kTouchPanelBack));
  }
  ListenerTable& rear() { return *environment->TouchSource(1); }
  // The base frame moves the clock first; then the rear table updates from its samples before it
  // dispatches, so listeners get this frame's touches.
  void RearFrame() {
    Frame();
    rear().Update(&InputManager::GetRecord());
    rear().Dispatch(&InputManager::GetRecord(), 0);
    TakeEvents();
  }
  // Milliseconds count from origin, which the tests take just before loading the script, so that
  // script times and these limits agree even when the clock has already run.
  void RearUntil(uint32_t ms, uint64_t origin) {
    while (platform::Clock::NowUs() < origin + static_cast<uint64_t>(ms) * 1000) RearFrame();
  }
  template <typename T>
  T* AttachRear(T* recognizer, int32_t key, uint32_t channels) {
    // Adopt takes over the new recognizer, and refs_ holds on to it; count on the returned plain
    // pointer only until refs_ is cleared. The bits of channels choose where it listens: 0x3 means
    // channels 0 and 1.
    SharedRef<Listener> ref(SharedRef<T>::Adopt(recognizer));
    for (int32_t c = 0; c < 8; ++c) {
      if ((channels & (1u << c)) != 0) {
        EXPECT_EQ(0, rear().Add(c, key, ref));
      }
    }
    refs_.push_back(ref);
    return recognizer;
  }
  std::vector<SharedRef<Listener>> refs_;
};

// Two fingers on the rear panel, down at 20 ms and from `at` ms moving
// (dx1, dy1) and (dx2, dy2) a frame.
std::string TwoFingers(int at, int frames, int x1, int y1, int dx1, int dy1, int x2, int y2,
                       int dx2, int dy2, int lift) {
  std::string script = Line(20, "back", {"1:" + std::to_string(x1) + "," + std::to_string(y1),
                                         "2:" + std::to_string(x2) + "," + std::to_string(y2)});
  // The first round repeats the resting position, so the loop writes frames + 1 samples; 16 frames
  // from 100 ms end at 356 ms, well before a lift at 700.
  for (int i = 0; i <= frames; ++i) {
    script += Line(at + 16 * i, "back",
                   {"1:" + std::to_string(x1 + dx1 * i) + "," + std::to_string(y1 + dy1 * i),
                    "2:" + std::to_string(x2 + dx2 * i) + "," + std::to_string(y2 + dy2 * i)});
  }
  return script + Line(lift, "back", {});
}

struct MultiCase {
  const char* name;
  int dx1, dy1, dx2, dy2;
  int frames;
  std::vector<uint32_t> codes;
};

class MultiFlickTest : public RearTest, public ::testing::WithParamInterface<MultiCase> {};

TEST_P(MultiFlickTest, TwoFingersFlickTogether) {
  const MultiCase& c = GetParam();
  const uint64_t origin = platform::Clock::NowUs();
  Script(TwoFingers(100, c.frames, 100, 100, c.dx1, c.dy1, 100, 300, c.dx2, c.dy2, 700));
  RearUntil(25, origin);
  auto* multi = AttachRear(NewForTest<MultiFlickRecognizer>(1, 0, id()), kFlickListenerKey, 0x3);
  FlickParams p = AttachedParams();
  multi->SetFlickParams(&p);
  RearUntil(900, origin);
  EXPECT_EQ(c.codes, Folded(gestures));
  // Until the lift, which leaves no pointer to name.
  for (size_t i = 0; i + 1 < gestures.size(); ++i) {
    EXPECT_EQ(0, gestures[i].x) << "the lowest followed pointer";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, MultiFlickTest,
    ::testing::Values(
        MultiCase{"together and fast: a fling", 45, 0, 45, 0, 16,
                  {kGestureFlickStart, kGestureFlickMove, kGestureFling, kGestureFlingFollow,
                   kGestureFlingEnd}},
        MultiCase{"more than 60 degrees apart: no flick", 45, 0, 0, 14, 16, {}},
        MultiCase{"fingers at rest: no flick", 0, 0, 0, 0, 16, {}}),
    [](const ::testing::TestParamInfo<MultiCase>& info) {
      return testing::CaseName(info.param.name);
    });

TEST_F(RearTest, AFingerThatWentDownLongBeforeItMovesDoesNotJoin) {
  const uint64_t origin = platform::Clock::NowUs();
  std::string script = Line(20, "back", {"1:300,100"});
  for (int i = 1; i <= 16; ++i) {
    // The finger moves 45 pixels a sample, the same as in the fling case above, which rules out
    // slowness as the cause of the refusal.
    script += Line(600 + 16 * i, "back", {"1:" + std::to_string(100 + 45 * i) + ",100"});
  }
  Script(script + Line(1000, "back", {}));
  RearUntil(25, origin);
  auto* multi = AttachRear(NewForTest<MultiFlickRecognizer>(1, 0, id()), kFlickListenerKey, 0x1);
  FlickParams p = AttachedParams();
  multi->SetFlickParams(&p);
  RearUntil(1100, origin);
  EXPECT_TRUE(gestures.empty()) << "down 580 ms before it moved";
}

TEST_F(RearTest, AStepAgainInTheSameFrameMeasuresNoSpeed) {
  const uint64_t origin = platform::Clock::NowUs();
  Script(TwoFingers(100, 16, 100, 100, 45, 0, 100, 300, 45, 0, 700));
  RearUntil(25, origin);
  auto* multi = AttachRear(NewForTest<MultiFlickRecognizer>(1, 0, id()), kFlickListenerKey, 0x3);
  FlickParams p = AttachedParams();
  multi->SetFlickParams(&p);
  bool started = false;
  while (platform::Clock::NowUs() < origin + 700000) {
    RearFrame();
    started = started || multi->state_ >= 2;
    // The table's pass for new listeners steps the recognizer again with no
    // time gone by: it may start no flick and declare no fling.
    const int32_t before = multi->state_;
    // These two calls make up one step of the recognizer. Run right after a frame, they find the
    // clock unchanged, and a distance over no elapsed time must not change the state.
    multi->PrepareFrame();
    (void)multi->UpdatePointers(&InputManager::GetRecord(), 0);
    EXPECT_EQ(before, multi->state_);
    TakeEvents();
  }
  EXPECT_TRUE(started) << "the frames' own steps still flick";
}

TEST_F(RearTest, TheRearTrackerFollowsOneFastFingerOnly) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<uint32_t> codes;
  };
  // The second finger's distance decides two of the cases: 800 against 300 is 500 pixels or 57
  // units, outside the 35, while 400 is 100 pixels or 11.4 units, inside.
  const Case kCases[] = {
      {"one finger moving", OneStroke("back", {1, 100, 300, 100, 0, 10, 15}, 500),
       {kGestureTrackStart, kGestureTrackMove, kGestureTrackEnd}},
      {"a resting second finger far off", TwoFingers(100, 15, 300, 100, 0, 10, 800, 100, 0, 0, 500),
       {kGestureTrackStart, kGestureTrackMove, kGestureTrackEnd}},
      {"two fingers moving", TwoFingers(100, 15, 300, 100, 0, 10, 800, 100, 0, 10, 500), {}},
      {"a second finger within 35 units", TwoFingers(100, 15, 300, 100, 0, 10, 400, 100, 0, 0, 500),
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    gestures.clear();
    const uint64_t origin = platform::Clock::NowUs();
    Script(c.script);
    RearUntil(25, origin);
    auto* track = AttachRear(NewForTest<TouchTrackRecognizerB>(1, 0, id()), kTrackListenerKey, 0x3);
    float a = 0, b = 0, cc = 0, d = 0;
    // The strokes run from 100 to 340 ms, so 230 ms looks at the tracker in the middle of one.
    RearUntil(230, origin);
    if (!c.codes.empty()) {
      ASSERT_EQ(2, track->state_);
      ASSERT_EQ(1, track->GetTrackState(&a, &b, &cc, &d));
      // Ten pixels down per frame at 60 frames a second is -600 with y pointing up; the wide
      // tolerance takes in samples spaced 16 ms apart, which give -625.
      EXPECT_NEAR(-10.0f * 60.0f, d, 120.0f) << "the finger's velocity, y up";
      EXPECT_NEAR(d / 60.0f, b, 1e-3f) << "a frame's displacement";
    }
    RearUntil(650, origin);
    EXPECT_EQ(c.codes, Folded(gestures));
    // The rear table outlives each case, so listeners come off its eight channels and the refs are
    // dropped before the next recognizer is attached.
    for (int32_t ch = 0; ch < 8; ++ch) (void)rear().RemoveAllOf(ch, 0);
    refs_.clear();
    RearFrame();
  }
}

TEST_F(RearTest, TheCaptureRecognizerHoldsWhileTheFrontPanelIsTouched) {
  const uint64_t origin = platform::Clock::NowUs();
  Script(Line(20, "front", {"1:100,100"}) + Line(200, "front", {}));
  RearUntil(30, origin);
  TouchCaptureRecognizer capture(1, 0, id());
  // The recognizer is called directly and never attached, so its return value is the whole result:
  // capture while the front finger is down, from 20 to 200 ms, plain handled afterwards, and no
  // gesture in either case.
  EXPECT_EQ(kListenerCapture, capture.StepPointers(0, 0, 0)) << "on the rear, for the front";
  RearUntil(300, origin);
  EXPECT_EQ(kListenerHandled, capture.StepPointers(0, 0, 0));
  EXPECT_TRUE(gestures.empty());
}

}  // namespace
}  // namespace qel::widget
