// The recognizers' shared conventions (elapsed time, distance unit, Emit,
// parameter sets) and the tap and hold recognizers, with touches scripted
// through the real panels, sources and tables. The front panel lifts a
// touch by 10 pixels, so script position (x, y) has the centred position
// (x - 480, 282 - y). Frames run every 16.667 ms from the script's start,
// and a report made at script time T is seen by the first frame after it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/listener_id_map.h"
#include "framework/widget/gesture/hold_recognizer.h"
#include "framework/widget/gesture/tap_recognizer.h"
#include "framework/widget/input/listener_table.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"

namespace qel::widget {
namespace {

using testing::Capturer;
using testing::Gesture;
using testing::GestureTest;


TEST(ElapsedMillisecondsTest, WholeMillisecondsAndNeverBelowZero) {
  struct Case {
    const char* name;
    uint64_t now;
    uint64_t start;
    uint32_t ms;
  };
  const Case kCases[] = {
      {"a second", 1'000'000, 0, 1000},
      {"truncated", 2'999, 1'000, 1},
      {"below a millisecond", 1'500, 1'000, 0},
      {"the same moment", 5'000, 5'000, 0},
      {"a start after now counts as none", 1'000, 5'000'000, 0},
      {"a clock mix-up far apart", 0, UINT64_MAX, 0},
      {"single precision", 16'777'217'000, 0, 16'777'216},
      {"beyond the unsigned range", UINT64_MAX, 0, 4'294'967'040u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ms, ElapsedMilliseconds(c.now, c.start));
  }
}

TEST(GestureParamsTest, ClampBringsEveryRangedFieldIntoItsRange) {
  TapParams tap;
  struct Case {
    uint32_t in;
    uint32_t out;
  };
  for (const Case& c : {Case{300, 300}, Case{100, 200}, Case{900, 400}, Case{200, 200}}) {
    SCOPED_TRACE(c.in);
    tap.longPressTime = c.in;
    tap.Clamp();
    EXPECT_EQ(c.out, tap.longPressTime);
  }
  tap.tolerance = 1.0f;
  tap.laterPressLimit = 2000;
  tap.tapDistance = 11.0f;
  tap.multiTapInterval = 0;
  tap.Clamp();
  EXPECT_EQ(2.0f, tap.tolerance);
  EXPECT_EQ(1100u, tap.laterPressLimit);
  EXPECT_EQ(10.0f, tap.tapDistance);
  EXPECT_EQ(200u, tap.multiTapInterval);

  HoldParams hold;
  hold.tolerance = 9.0f;
  hold.holdTime = 300;
  hold.repeatInterval = 1;
  hold.finalResult = 0x10;
  hold.Clamp();
  EXPECT_EQ(3.3f, hold.tolerance);
  EXPECT_EQ(400u, hold.holdTime);
  EXPECT_EQ(1u, hold.repeatInterval) << "not ranged";
  EXPECT_EQ(0x10u, hold.finalResult);
}

TEST_F(GestureTest, TheDistanceUnitIsTheFrontPanelsFirstReportValue) {
  EXPECT_LT(GestureRecognizer::TouchDistanceUnit(), 0.0f) << "unread until a recognizer is made";
  TapRecognizer tap(0, 0, id());
  float report[6] = {};
  TouchPanel::GetReport(0, report);
  EXPECT_EQ(report[0], Unit());
  EXPECT_EQ(8.75f, Unit());
  HoldRecognizer hold(1, 2, id());
  EXPECT_EQ(8.75f, Unit()) << "kept";
}

TEST_F(GestureTest, DefaultsAndSetParameters) {
  TapRecognizer tap(0, 0, id());
  EXPECT_EQ(2.3f, tap.params_.tolerance);
  EXPECT_EQ(500u, tap.params_.laterPressLimit);
  EXPECT_EQ(4.0f, tap.params_.tapDistance);
  EXPECT_EQ(200u, tap.params_.longPressTime);
  EXPECT_EQ(200u, tap.params_.multiTapInterval);
  EXPECT_EQ(0.0f, tap.params_.area.GetHeight());
  HoldRecognizer hold(0, 0, id());
  EXPECT_EQ(3.0f, hold.params_.tolerance);
  EXPECT_EQ(500u, hold.params_.holdTime);
  EXPECT_EQ(5u, hold.params_.repeatInterval);
  EXPECT_EQ(0x70u, hold.params_.finalResult);

  TapParams wanted;
  wanted.longPressTime = 100;  // not clamped by SetParameters
  wanted.area = Rect(1, 2, 3, 4);
  tap.SetParameters(&wanted);
  EXPECT_EQ(100u, tap.params_.longPressTime);
  EXPECT_EQ(4.0f, tap.params_.area.GetHeight());
  tap.SetParameters(nullptr);
  EXPECT_EQ(100u, tap.params_.longPressTime) << "a null set changes nothing";
  HoldParams other;
  tap.SetParameters(&other);
  EXPECT_EQ(100u, tap.params_.longPressTime) << "a set of another kind changes nothing";
  other.holdTime = 700;
  hold.SetParameters(&other);
  EXPECT_EQ(700u, hold.params_.holdTime);
}

TEST_F(GestureTest, EmitFindsTheWidgetThenTheChannelsDefaultTarget) {
  TapRecognizer loose(0, 3, id());
  EXPECT_EQ(-1, loose.Emit(0, 1, 2, 3, 4)) << "no table";
  auto ref = Attach(front(), 3, kTapListenerKey, NewForTest<TapRecognizer>(1, 3, id()));
  auto* tap = static_cast<TapRecognizer*>(ref.Get());
  ASSERT_EQ(0, tap->Emit(kGestureLongPress, -5, 7, 8, 9));
  WidgetBase other(nullptr);
  front().default_targets_[3] = &other;
  ASSERT_EQ(0, tap->Emit(kGestureTap, 0, 0, 0, 0, /*front=*/true));
  ListenerIdMap::Erase(id());
  ASSERT_EQ(0, tap->Emit(kGestureHoldEnd, 0, 0, 0, 0)) << "the widget is gone";
  front().default_targets_[3] = nullptr;
  EXPECT_EQ(-1, tap->Emit(kGestureHoldEnd, 0, 0, 0, 0));
  front().default_targets_[3] = &other;
  tap->pointer_index_ = 8;
  EXPECT_EQ(-1, tap->Emit(kGestureHoldEnd, 0, 0, 0, 0)) << "no default target beyond 7";
  tap->pointer_index_ = 3;
  front().default_targets_[3] = nullptr;

  WidgetEvent e;
  ASSERT_EQ(0, environment->event_queue().Pop(&e));
  EXPECT_EQ(kEventGesture | kEventPhaseRouted | kEventRouteDispatch, e.kind);
  EXPECT_EQ(3u | kGestureTap << 8 | 1u << 20, e.data) << "posted at the head";
  EXPECT_EQ(widget.get(), e.target) << "the widget's own id comes first";
  ASSERT_EQ(0, environment->event_queue().Pop(&e));
  EXPECT_EQ(widget.get(), e.target);
  EXPECT_EQ(3u | kGestureLongPress << 8 | 1u << 20, e.data);
  EXPECT_EQ(static_cast<uint32_t>(-5), e.param[0]);
  EXPECT_EQ(7u, e.param[1]);
  EXPECT_EQ(8u, e.param[2]);
  EXPECT_EQ(9u, e.param[3]);
  ASSERT_EQ(0, environment->event_queue().Pop(&e));
  EXPECT_EQ(&other, e.target);
  EXPECT_EQ(3u | kGestureHoldEnd << 8 | 1u << 20, e.data);
  EXPECT_NE(0, environment->event_queue().Pop(&e));
}

TEST_F(GestureTest, ARecognizerWhoseWidgetIsGoneLeavesItsChannels) {
  auto ref = Attach(front(), 0, kTapListenerKey, NewForTest<TapRecognizer>(0, 0, id()));
  Frame();
  EXPECT_EQ(1, ref->channel_count_);
  ListenerIdMap::Erase(id());
  Frame();  // prepared: its channels are gone
  EXPECT_EQ(0, ref->channel_count_);
  Frame();  // swept
  EXPECT_TRUE(front().channel(0).empty());
}

struct TapCase {
  const char* name;
  uint32_t wanted;
  const char* script;
  std::vector<Gesture> expected;  // code, x, y, a and frame time are compared
  uint32_t until_ms = 700;
};

void ExpectGestures(const std::vector<Gesture>& expected, const std::vector<Gesture>& actual,
                    WidgetBase* target) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].code, actual[i].code);
    EXPECT_EQ(expected[i].x, actual[i].x);
    EXPECT_EQ(expected[i].y, actual[i].y);
    EXPECT_EQ(expected[i].a, actual[i].a);
    EXPECT_EQ(expected[i].at_ms, actual[i].at_ms);
    EXPECT_EQ(target, actual[i].target);
  }
}

Gesture G(uint32_t code, int32_t x, int32_t y, uint32_t a, uint32_t at_ms) {
  return Gesture{code, 0, 0, x, y, a, 0, at_ms, nullptr};
}

class TapTest : public GestureTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, Taps) {
  const TapCase& c = GetParam();
  auto ref = Attach(front(), 0, kTapListenerKey, NewForTest<TapRecognizer>(0, 0, id()));
  static_cast<TapRecognizer*>(ref.Get())->wanted_taps_ = c.wanted;
  Script(c.script);
  RunUntil(c.until_ms);
  ExpectGestures(c.expected, gestures, widget.get());
}

// Tolerance 2.3 units = 20.1 pixels, tap distance 4 units = 35 pixels.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TapTest,
    ::testing::Values(
        TapCase{"any number: one tap is told once the interval has run out", 0,
                "20ms touch front 1:490,200\n60ms touch front 1:495,201\n120ms touch front\n",
                {G(kGestureTap, 15, 81, 1, 350)}},
        TapCase{"any number: two quick taps", 0,
                "20ms touch front 1:490,200\n80ms touch front\n"
                "150ms touch front 2:500,210\n230ms touch front\n",
                {G(kGestureMultiTap, 20, 72, 2, 450)}},
        TapCase{"any number: a second press too far away tells nothing", 0,
                "20ms touch front 1:490,200\n80ms touch front\n"
                "150ms touch front 2:530,200\n230ms touch front\n",
                {}},
        // The release at 80 ms is followed by reports every 16.667 ms; the one
        // at 296.7 ms is the first more than 200 ms after it.
        TapCase{"any number: a press before the pending tap was told ends it untold", 0,
                "20ms touch front 1:490,200\n80ms touch front\n"
                "290ms touch front 2:490,200\n330ms touch front\n",
                {}},
        TapCase{"any number: a press after the pending tap was told starts nothing", 0,
                "20ms touch front 1:490,200\n80ms touch front\n"
                "310ms touch front 2:490,200\n330ms touch front\n",
                {G(kGestureTap, 10, 82, 1, 300)}},
        TapCase{"single: told at the release", 1,
                "20ms touch front 1:490,200\n120ms touch front\n", {G(kGestureTap, 10, 82, 1, 133)}},
        TapCase{"single: a long press is still a tap", 1,
                "20ms touch front 1:490,200\n620ms touch front\n", {G(kGestureTap, 10, 82, 1, 633)},
                800},
        TapCase{"moved away: cancelled at once with the press position", 1,
                "20ms touch front 1:490,200\n60ms touch front 1:515,200\n120ms touch front\n",
                {G(kGestureTapCancelled, 10, 82, 0, 66)}},
        TapCase{"double: two taps are told at the second release", 2,
                "20ms touch front 1:490,200\n80ms touch front\n"
                "150ms touch front 2:500,210\n230ms touch front\n",
                {G(kGestureMultiTap, 20, 72, 2, 233)}},
        TapCase{"double: a first press held long is a long press and a tap", 2,
                "20ms touch front 1:490,200\n320ms touch front\n",
                {G(kGestureLongPress, 10, 82, 0, 250), G(kGestureTap, 10, 82, 1, 333)}},
        TapCase{"double: exactly the long-press time is not a long press", 2,
                "20ms touch front 1:490,200\n220ms touch front 1:491,200\n270ms touch front\n",
                {G(kGestureLongPress, 10, 82, 0, 250), G(kGestureTap, 11, 82, 1, 283)}},
        TapCase{"double: a second press held over 500 ms ends it without an event", 2,
                "20ms touch front 1:490,200\n80ms touch front\n"
                "150ms touch front 2:490,200\n660ms touch front\n",
                {}, 900},
        TapCase{"double: a second press of exactly 500 ms still counts", 2,
                "20ms touch front 1:490,200\n80ms touch front\n"
                "150ms touch front 2:490,200\n650ms touch front\n",
                {G(kGestureMultiTap, 10, 82, 2, 650)}, 900}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return testing::CaseName(info.param.name); });

TEST_F(GestureTest, InsideTheTapAreaTheFirstPressIsNotCancelled) {
  // The area in centred units round the press at (10, 82).
  TapParams params;
  params.area = Rect(30, 82, 80, 40);
  auto ref = Attach(front(), 0, kTapListenerKey, NewForTest<TapRecognizer>(0, 0, id()));
  auto* tap = static_cast<TapRecognizer*>(ref.Get());
  tap->SetParameters(&params);
  tap->wanted_taps_ = 0;
  Script(
      "20ms touch front 1:490,200\n60ms touch front 1:540,200\n100ms touch front\n"
      "150ms touch front 2:540,200\n180ms touch front 2:570,200\n");
  RunUntil(300);
  EXPECT_EQ(std::vector<uint32_t>{kGestureTapCancelled}, Codes())
      << "the first tap stayed in the area; the second press left its circle";
  EXPECT_EQ(60, gestures[0].x) << "the second press's position";
}

TEST_F(GestureTest, TheTapGivesUpWhenAnotherListenerCapturesItsPointer) {
  auto ref = Attach(front(), 0, kTapListenerKey, NewForTest<TapRecognizer>(0, 0, id()));
  auto capturer = SharedRef<Listener>(SharedRef<Capturer>::Adopt(NewForTest<Capturer>(id())));
  Script("20ms touch front 1:490,200\n120ms touch front\n");
  Frames(2);
  ASSERT_EQ(0, front().Add(0, kTouchCaptureListenerKey, capturer));
  RunUntil(400);
  EXPECT_TRUE(gestures.empty());
  EXPECT_EQ(1u, front().channel(0).size()) << "only the capturer is left";
}

TEST_F(GestureTest, ARecognizerAddedInTheFrameOfItsTouchStepsInThatFrame) {
  Script("20ms touch front 1:490,200\n");
  RunUntil(30);
  auto ref = Attach(front(), 0, kTapListenerKey, NewForTest<TapRecognizer>(0, 0, id()));
  // The environment's pass after each event it delivers.
  front().Dispatch(&InputManager::GetRecord(), 1);
  EXPECT_EQ(1, static_cast<TapRecognizer*>(ref.Get())->state_);
}

struct HoldCase {
  const char* name;
  bool repeat;
  uint32_t hold_ms;
  const char* script;
  std::vector<uint32_t> codes;
  std::vector<uint32_t> at_ms;
  bool stays;  // still on its channel at the end
};

class HoldTest : public GestureTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTest, Holds) {
  const HoldCase& c = GetParam();
  auto ref = Attach(front(), 0, kHoldListenerKey, NewForTest<HoldRecognizer>(0, 0, id()));
  auto* hold = static_cast<HoldRecognizer*>(ref.Get());
  hold->repeat_ = c.repeat ? 1 : 0;
  hold->params_.holdTime = c.hold_ms;
  Script(c.script);
  RunUntil(800);
  EXPECT_EQ(c.codes, Codes());
  std::vector<uint32_t> times;
  for (const Gesture& g : gestures) {
    times.push_back(g.at_ms);
    EXPECT_EQ(10, g.x) << "the press position";
    EXPECT_EQ(82, g.y);
  }
  EXPECT_EQ(c.at_ms, times);
  EXPECT_EQ(c.stays, front().channel(0).size() == 1);
}

// Tolerance 3 units = 26.25 pixels.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HoldTest,
    ::testing::Values(
        HoldCase{"no hold before the hold time", false, 500,
                 "20ms touch front 1:490,200\n500ms touch front\n", {}, {}, false},
        HoldCase{"hold start alone without repeat", false, 500, "20ms touch front 1:490,200\n",
                 {kGestureHoldStart}, {550}, false},
        HoldCase{"with repeat: a repeat every frame until release", true, 300,
                 "20ms touch front 1:490,200\n400ms touch front\n",
                 {kGestureHoldStart, kGestureHoldRepeat, kGestureHoldRepeat, kGestureHoldEnd},
                 {350, 366, 383, 400}, false},
        HoldCase{"moving away before the hold", false, 500,
                 "20ms touch front 1:490,200\n100ms touch front 1:520,200\n", {}, {}, false},
        HoldCase{"moving away while holding ends it", true, 300,
                 "20ms touch front 1:490,200\n380ms touch front 1:520,200\n",
                 {kGestureHoldStart, kGestureHoldRepeat, kGestureHoldEnd}, {350, 366, 383}, false},
        HoldCase{"moving within the tolerance", false, 300,
                 "20ms touch front 1:490,200\n100ms touch front 1:510,190\n", {kGestureHoldStart},
                 {333}, false}),
    [](const ::testing::TestParamInfo<HoldCase>& info) {
      return testing::CaseName(info.param.name);
    });

TEST_F(GestureTest, AHoldDestroyedWhileHoldingTellsItsEnd) {
  auto ref = Attach(front(), 0, kHoldListenerKey, NewForTest<HoldRecognizer>(0, 0, id()));
  auto* hold = static_cast<HoldRecognizer*>(ref.Get());
  hold->repeat_ = 1;
  hold->params_.holdTime = 300;
  Script("20ms touch front 1:490,200\n");
  RunUntil(340);
  ASSERT_EQ(2, hold->state_);
  ASSERT_EQ(0, front().RemoveAllOf(0, 0));
  Frame();  // swept: only this reference is left
  gestures.clear();
  ref.Reset();
  TakeEvents();
  ASSERT_EQ(1u, gestures.size());
  EXPECT_EQ(kGestureHoldEnd, gestures[0].code);
  EXPECT_EQ(10, gestures[0].x);
  EXPECT_EQ(82, gestures[0].y);
}

TEST_F(GestureTest, ARecognizerThatOutlivesItsTablePostsNothing) {
  auto table = UniqueForTest<ListenerTable>(0, environment.get());
  auto ref = Attach(*table, 0, kHoldListenerKey, NewForTest<HoldRecognizer>(0, 0, id()));
  static_cast<HoldRecognizer*>(ref.Get())->state_ = 2;  // holding: its destructor tells the end
  table.reset();
  EXPECT_EQ(nullptr, ref->owner_);
  ref.Reset();
  TakeEvents();
  EXPECT_TRUE(gestures.empty());
}

TEST_F(GestureTest, TheHoldAreaKeepsAMovedPressHeld) {
  HoldParams params;
  params.area = Rect(30, 82, 80, 40);
  auto ref = Attach(front(), 0, kHoldListenerKey, NewForTest<HoldRecognizer>(0, 0, id()));
  ref->SetParameters(&params);
  Script("20ms touch front 1:490,200\n100ms touch front 1:540,200\n");
  RunUntil(600);
  EXPECT_EQ(std::vector<uint32_t>{kGestureHoldStart}, Codes());
}

TEST_F(GestureTest, TheHoldGivesUpWhenAnotherListenerCapturesItsPointer) {
  auto ref = Attach(front(), 0, kHoldListenerKey, NewForTest<HoldRecognizer>(0, 0, id()));
  auto capturer = SharedRef<Listener>(SharedRef<Capturer>::Adopt(NewForTest<Capturer>(id())));
  Script("20ms touch front 1:490,200\n");
  Frames(2);
  ASSERT_EQ(0, front().Add(0, kTouchCaptureListenerKey, capturer));
  Frame();
  EXPECT_EQ(0, static_cast<HoldRecognizer*>(ref.Get())->state_);
  RunUntil(700);
  EXPECT_TRUE(gestures.empty());
}

}  // namespace
}  // namespace qel::widget
