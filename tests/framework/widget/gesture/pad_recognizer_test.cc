// The pad recognizers, with buttons scripted through the real pad, the pad
// source and its table (channel 0, port 0). The pad source holds one button
// at a time; times are the system time of each frame.
#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/gesture/pad_hold_recognizer.h"
#include "framework/widget/gesture/pad_tap_recognizer.h"
#include "framework/widget/input/listener_table.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"

namespace qel::widget {
namespace {

using testing::Gesture;
using testing::GestureTest;

struct PadCase {
  const char* name;
  uint32_t setting;  // wanted taps, or 1 for a repeating hold
  const char* script;
  std::vector<uint32_t> codes;
  std::vector<uint32_t> a;
  std::vector<uint32_t> at_ms;
  uint32_t button_code = 27;
};

class PadTest : public GestureTest {
 protected:
  void Expect(const PadCase& c) {
    std::vector<uint32_t> codes, a, at;
    for (const Gesture& g : gestures) {
      codes.push_back(g.code);
      a.push_back(g.a);
      at.push_back(g.at_ms);
      EXPECT_EQ(c.button_code, g.index);
      EXPECT_EQ(0u, g.panel) << "port 0";
      EXPECT_EQ(0, g.x);
      EXPECT_EQ(0, g.y);
      EXPECT_EQ(widget.get(), g.target);
    }
    EXPECT_EQ(c.codes, codes);
    EXPECT_EQ(c.a, a);
    EXPECT_EQ(c.at_ms, at);
  }
};

TEST_F(PadTest, APortAboveZeroIsReadAsPortZero) {
  PadTapRecognizer tap(3, id());
  EXPECT_EQ(0, tap.port_);
  PadHoldRecognizer hold(0, id());
  EXPECT_EQ(0, hold.port_);
  EXPECT_EQ(1u, tap.wanted_taps_);
  EXPECT_EQ(500u, tap.params_.laterPressLimit);
  EXPECT_EQ(200u, tap.params_.multiTapInterval);
  EXPECT_EQ(500u, hold.params_.holdTime);
  EXPECT_EQ(5u, hold.params_.repeatInterval);
  EXPECT_EQ(0x74u, hold.params_.finalResult);
  EXPECT_EQ(0, hold.repeat_);
}

TEST_F(PadTest, ParameterSetsCopyTheirOwnFieldsAndClamp) {
  PadTapRecognizer tap(0, id());
  PadTapParams tap_params;
  tap_params.laterPressLimit = 50;
  tap_params.multiTapInterval = 900;
  tap.SetParameters(&tap_params);
  EXPECT_EQ(50u, tap.params_.laterPressLimit) << "not clamped";
  tap_params.Clamp();
  EXPECT_EQ(400u, tap_params.laterPressLimit);
  EXPECT_EQ(400u, tap_params.multiTapInterval);
  PadHoldRecognizer hold(0, id());
  PadHoldParams hold_params;
  hold_params.holdTime = 2000;
  hold_params.finalResult = 0x70;
  hold.SetParameters(&hold_params);
  hold.SetParameters(&tap_params);  // another kind: nothing
  hold.SetParameters(nullptr);
  EXPECT_EQ(2000u, hold.params_.holdTime);
  EXPECT_EQ(0x70u, hold.params_.finalResult);
  hold_params.Clamp();
  EXPECT_EQ(1100u, hold_params.holdTime);
}

class PadTapTest : public PadTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadTapTest, Taps) {
  const PadCase& c = GetParam();
  auto ref = Attach(pad(), 0, kTapListenerKey, NewForTest<PadTapRecognizer>(0, id()));
  static_cast<PadTapRecognizer*>(ref.Get())->wanted_taps_ = c.setting;
  Script(c.script);
  RunUntil(900);
  Expect(c);
  EXPECT_TRUE(pad().channel(0).empty()) << "every case ends the recognizer";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PadTapTest,
    ::testing::Values(
        PadCase{"single: told at the release", 1, "20ms pad face1\n100ms pad\n", {kGestureTap}, {1},
                {100}},
        PadCase{"single: a long press is still a tap", 1, "20ms pad face2\n700ms pad\n",
                {kGestureTap}, {1}, {700}, 28},
        PadCase{"double: a first press held over 500 ms tells nothing", 2,
                "20ms pad l\n600ms pad\n", {}, {}, {}},
        PadCase{"double: one tap is told once the interval has run out", 2,
                "20ms pad r\n100ms pad\n", {kGestureTap}, {1}, {316}, 32},
        PadCase{"double: two taps", 2, "20ms pad face1\n100ms pad\n150ms pad face1\n200ms pad\n",
                {kGestureMultiTap}, {2}, {200}},
        PadCase{"double: another button between counts nothing", 2,
                "20ms pad face1\n100ms pad\n150ms pad face2\n180ms pad\n", {kGestureTap}, {1},
                {316}},
        PadCase{"double: the same button too late ends it untold", 2,
                "20ms pad face1\n100ms pad\n301ms pad face1\n320ms pad\n", {}, {}, {}},
        PadCase{"a button without a code posts nothing", 1, "20ms pad face3\n100ms pad\n", {}, {},
                {}}),
    [](const ::testing::TestParamInfo<PadCase>& info) {
      return testing::CaseName(info.param.name);
    });

class PadHoldTest : public PadTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadHoldTest, Holds) {
  const PadCase& c = GetParam();
  auto ref = Attach(pad(), 0, kHoldListenerKey, NewForTest<PadHoldRecognizer>(0, id()));
  auto* hold = static_cast<PadHoldRecognizer*>(ref.Get());
  hold->repeat_ = static_cast<uint8_t>(c.setting);
  hold->params_.holdTime = c.setting != 0 ? 300 : 500;
  Script(c.script);
  RunUntil(800);
  Expect(c);
  EXPECT_TRUE(pad().channel(0).empty()) << "every case ends the recognizer";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PadHoldTest,
    ::testing::Values(
        PadCase{"without repeat: hold start alone", 0, "20ms pad face1\n", {kGestureHoldStart}, {0},
                {550}},
        PadCase{"released before the hold time", 0, "20ms pad face1\n500ms pad\n", {}, {}, {}},
        PadCase{"with repeat: every frame until released", 1, "20ms pad face1\n400ms pad\n",
                {kGestureHoldStart, kGestureHoldRepeat, kGestureHoldRepeat, kGestureHoldEnd},
                {0, 0, 0, 0}, {350, 366, 383, 400}}),
    [](const ::testing::TestParamInfo<PadCase>& info) {
      return testing::CaseName(info.param.name);
    });

TEST_F(PadTest, AHoldWithoutRepeatCallsThePadSourcesHook) {
  auto ref = Attach(pad(), 0, kHoldListenerKey, NewForTest<PadHoldRecognizer>(0, id()));
  Script("20ms pad face1\n");
  RunUntil(540);
  EXPECT_FALSE(pad().channel(0).empty());
  const uint32_t mask = InputManager::GetEventMask();
  Frame();
  EXPECT_EQ(std::vector<uint32_t>{kGestureHoldStart}, Codes());
  EXPECT_EQ(mask, InputManager::GetEventMask()) << "the hook's value is 0";
  Frame();
  EXPECT_TRUE(pad().channel(0).empty());
}

TEST_F(PadTest, AHeldButtonThatChangesEndsTheHold) {
  PadHoldRecognizer hold(0, id());
  hold.repeat_ = 1;
  PadState none{};
  PadState first{};
  first.buttons = 0x10;
  PadState second{};
  second.buttons = 0x20;
  EXPECT_EQ(kListenerHandled, hold.Step(first, none));
  EXPECT_EQ(1, hold.state_);
  EXPECT_EQ(kGestureGiveUp, hold.Step(second, first)) << "changed before the hold time";
  hold.state_ = 2;
  ASSERT_EQ(0, pad().Add(0, kHoldListenerKey,
                         SharedRef<Listener>(SharedRef<PadHoldRecognizer>::Adopt(
                             NewForTest<PadHoldRecognizer>(0, id())))));
  auto ref = pad().Find(0, kHoldListenerKey, 0);
  auto* holding = static_cast<PadHoldRecognizer*>(ref.Get());
  holding->state_ = 2;
  holding->buttons_ = 0x10;
  EXPECT_EQ(kGestureDone, holding->Step(second, first));
  TakeEvents();
  ASSERT_EQ(1u, gestures.size());
  EXPECT_EQ(kGestureHoldEnd, gestures[0].code);
  EXPECT_EQ(27u, gestures[0].index) << "the held button's code";
}

}  // namespace
}  // namespace qel::widget
