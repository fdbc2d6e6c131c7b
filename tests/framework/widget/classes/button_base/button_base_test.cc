/*
 * Feeds hand-built touch, gesture and pad events to a ready Button and checks the callbacks,
 * sounds, states, highlight and drawing that result. A Step passes through SendOnly to the
 * matching handler, and Send then drains the deferred callbacks into the recorder, so their order
 * can be compared step by step. Highlight changes appear only as frames run, at 60 frames per
 * second. Other tests cover disabling through a resource record, sound entries, construction
 * defaults, and the names held by the handler and sound records.
 */
#include "framework/widget/classes/button_base/button_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/button_base/button_base_records.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::DrawProbe;
using testing::SoundRecorder;

// These are callback ids, as the recorder reports them. Button states such as kButtonNormal are
// separate values, read through button_state().
constexpr int32_t kNormal = kButtonCallbackNormal;
constexpr int32_t kDisabled = kButtonCallbackDisabled;
constexpr int32_t kPress = kButtonCallbackPress;
constexpr int32_t kPressOut = kButtonCallbackPressOut;
constexpr int32_t kRepeat = kButtonCallbackHoldRepeat;
constexpr int32_t kHoldEnd = kButtonCallbackHoldEnd;
constexpr int32_t kLongPress = kButtonCallbackLongPress;
constexpr int32_t kDecide = kButtonCallbackDecide;
constexpr int32_t kMultiTap = kButtonCallbackMultiTap;

// One input step: a touch sub-code, a gesture code or a pad sub-code.
enum class Input { kTouch, kGesture, kPad };
// The button defaults to decide, so a pad step names one only to stand for a button that this
// widget refuses, as in {kPad, 0x11, 5}.
struct Step {
  Input input;
  uint32_t code;
  uint32_t button = kPadDecideButton;  // pad steps only
};

WidgetEvent Touch(uint32_t code) { return WidgetEvent(code, 0x10000, 0x100000, 0, 0, 0, 0, 0); }
// The gesture code sits above the low byte of the fourth argument, so code 5 is passed as 0x500.
// Touch and pad events carry their sub-code as the event code itself.
WidgetEvent Gesture(uint32_t code) {
  return WidgetEvent(kEventGesture, 0x10000, 0x100000, code << 8, 0, 0, 0, 0);
}
WidgetEvent Pad(uint32_t code, uint32_t button) {
  return WidgetEvent(code, 0x10000, 0x100000, button, 0, 0, 0, 0);
}

class ButtonBaseTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // A full Button is used because the highlight and drawing tests need its parts.
    button = NewForTest<Button>(page, 0);
    (void)button->SetState(kWidgetStateReady, 0);
    sounds.Install(environment.get(), button);
    // Lists all nine ids aliased above, so an unexpected one of them shows up in a sequence just
    // as a missing one does.
    callbacks.Watch(button, {kNormal, kDisabled, kPress, kPressOut, kRepeat, kHoldEnd,
                             kLongPress, kDecide, kMultiTap});
  }

  // Sends the step and delivers the callbacks it deferred.
  int32_t Send(const Step& step) {
    const int32_t result = SendOnly(step);
    (void)frames->Drain();
    return result;
  }

  // Calls the handler directly, with no hit test or recogniser in between. A touch down and up
  // therefore never turns into a tap by itself; the tap must be sent as a gesture step of its own.
  int32_t SendOnly(const Step& step) {
    WidgetEvent event;
    switch (step.input) {
      case Input::kTouch:
        event = Touch(step.code);
        return button->OnPanelTouch(&event);
      case Input::kGesture:
        event = Gesture(step.code);
        return button->OnGesture(&event);
      case Input::kPad:
        event = Pad(step.code, step.button);
        // Only pad steps update this flag; touch and gesture steps leave the value of the last pad
        // step in place.
        last_consumed = false;
        {
          const int32_t result = button->OnPad(&event);
          last_consumed = event.IsConsumed();
          return result;
        }
    }
    return 0;
  }

  // Reads the alpha of the glow part, which follows the highlight only after
  // SetHighlightPart(kButtonPartGlow).
  float HighlightAlpha() { return button->GetDrawObj(kButtonPartGlow)->GetColorVector().w; }

  Button* button = nullptr;
  SoundRecorder sounds;
  CallbackRecorder callbacks;
  bool last_consumed = false;
};

TEST_F(ButtonBaseTest, InputSequencesRaiseTheirCallbacksAndSoundsInOrder) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int32_t> callbacks;
    std::vector<int32_t> sounds;
    uint32_t state;
  };
  // Touch codes: 0x41 presses, 0x42 lifts, 0x44 comes back on and 0x47 cancels. Gesture codes: 0
  // is a tap, 1 a cancelled tap, 2 a multi-tap, and 4, 5 and 6 begin, repeat and end a hold. Pad
  // codes: 0x11 presses, 0x12 releases and 0x14 cancels. A pad release raises nothing itself, so a
  // pad tap reports normal once where a touch tap reports it twice.
  const std::vector<Case> cases = {
      // The release drops the last capture, which returns the button to
      // normal before the tap recogniser decides it.
      {"a tap",
       {{Input::kTouch, 0x41}, {Input::kTouch, 0x42}, {Input::kGesture, 0}},
       {kPress, kNormal, kDecide, kNormal},
       {1, 4},
       kButtonNormal},
      {"press, slide off (tap cancelled) and release there",
       {{Input::kTouch, 0x41}, {Input::kGesture, 1}, {Input::kTouch, 0x42}},
       {kPress, kPressOut, kNormal},
       {1, 2},
       kButtonNormal},
      {"press, slide off and back on",
       {{Input::kTouch, 0x41}, {Input::kGesture, 1}, {Input::kTouch, 0x44}},
       {kPress, kPressOut, kPress},
       {1, 2, 1},
       kButtonPressed},
      {"back on without having left does nothing",
       {{Input::kTouch, 0x41}, {Input::kTouch, 0x44}},
       {kPress},
       {1},
       kButtonPressed},
      // Once for the capture that went, once for the cancel itself.
      {"a cancelled touch",
       {{Input::kTouch, 0x41}, {Input::kTouch, 0x47}},
       {kPress, kNormal, kNormal},
       {1},
       kButtonNormal},
      {"the pad's decide button and its tap",
       {{Input::kPad, 0x11}, {Input::kPad, 0x12}, {Input::kGesture, 0}},
       {kPress, kDecide, kNormal},
       {1, 4},
       kButtonNormal},
      {"a pad press cancelled by another button",
       {{Input::kPad, 0x11}, {Input::kPad, 0x14}},
       {kPress, kNormal},
       {1},
       kButtonNormal},
      {"another pad button concerns nobody here",
       {{Input::kPad, 0x11, 5}},
       {},
       {},
       kButtonNormal},
      {"multi-tap", {{Input::kGesture, 2}}, {kMultiTap, kNormal}, {5}, kButtonNormal},
      {"hold begun",
       {{Input::kTouch, 0x41}, {Input::kGesture, 4}},
       {kPress, kLongPress, kNormal},
       {1, 3},
       kButtonNormal},
      {"hold repeat", {{Input::kGesture, 5}}, {kRepeat}, {3}, kButtonNormal},
      {"hold ended", {{Input::kGesture, 6}}, {kHoldEnd, kNormal}, {}, kButtonNormal},
  };
  // One button serves all the cases, and two of them end with it pressed and the touch not lifted.
  // State, captures and both recordings are therefore reset before each case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)button->SetButtonState(kButtonNormal);
    (void)button->ReleaseAllCaptures(0);
    callbacks.Clear();
    sounds.played.clear();
    for (const Step& step : c.steps) (void)Send(step);
    EXPECT_EQ(c.callbacks, callbacks.ids);
    EXPECT_EQ(c.sounds, sounds.played);
    EXPECT_EQ(c.state, button->button_state());
  }
}

TEST_F(ButtonBaseTest, PadButtonsOtherThanDecideStayUnconsumed) {
  EXPECT_EQ(kWidgetRefused, Send({Input::kPad, 0x11, 5}));
  EXPECT_FALSE(last_consumed);
  EXPECT_EQ(kWidgetOk, Send({Input::kPad, 0x11}));
  EXPECT_TRUE(last_consumed);
}

TEST_F(ButtonBaseTest, TouchesWithoutAnEnvironmentAreRefusedSilently) {
  // Without a parent the button has no environment. The event is sent by hand because Send always
  // addresses the fixture's button.
  Button loose(nullptr, 0);
  CallbackRecorder recorder;
  recorder.Watch(&loose, {kPress});
  WidgetEvent event = Touch(0x41);
  EXPECT_EQ(kWidgetRefused, loose.OnPanelTouch(&event));
  EXPECT_TRUE(recorder.ids.empty());
}

TEST_F(ButtonBaseTest, APressWhileNotReadyRaisesOnPressButKeepsTheState) {
  (void)button->SetState(kWidgetStatePreparing, 0);
  button->SetHighlightPart(kButtonPartGlow);
  (void)Send({Input::kTouch, 0x41});
  EXPECT_EQ(std::vector<int32_t>{kPress}, callbacks.ids);
  EXPECT_EQ(std::vector<int32_t>{1}, sounds.played);
  EXPECT_EQ(kButtonNormal, button->button_state());
  // Ten frames are about 167 ms, longer than the 100 ms in which a press on a ready button brings
  // the highlight up to 0.85.
  frames->Run(10);
  EXPECT_EQ(0.0f, HighlightAlpha());
}

TEST_F(ButtonBaseTest, DisablingRaisesOnceDropsCapturesAndIgnoresTouches) {
  (void)Send({Input::kTouch, 0x41});
  // The press must have taken a capture, or the check that disabling drops it would prove nothing.
  ASSERT_FALSE(button->capture_map_.empty());
  callbacks.Clear();
  ButtonBaseBaseResource record;
  ASSERT_EQ(kWidgetOk, record.BindWidget(button));
  record.enable_ = 0;
  EXPECT_EQ(kWidgetOk, record.Apply());
  (void)frames->Drain();
  // Dropping the capture does not add a normal callback here, unlike a cancelled touch, which
  // raises it twice.
  EXPECT_EQ(std::vector<int32_t>{kDisabled}, callbacks.ids);
  EXPECT_EQ(kButtonDisabled, button->button_state());
  EXPECT_TRUE(button->capture_map_.empty());
  EXPECT_EQ(kWidgetOk, record.Apply()) << "no change: nothing raised";
  EXPECT_EQ(1u, callbacks.ids.size());
  (void)Send({Input::kTouch, 0x41});
  EXPECT_EQ(kButtonDisabled, button->button_state());
  EXPECT_TRUE(button->capture_map_.empty());

  record.enable_ = 1;
  EXPECT_EQ(kWidgetOk, record.Apply());
  (void)frames->Drain();
  EXPECT_EQ((std::vector<int32_t>{kDisabled, kNormal}), callbacks.ids);
  EXPECT_EQ(kButtonNormal, button->button_state());
  // This 0 is never applied. IsBound overwrites it with the widget's own value, which is 1 since
  // the last Apply.
  record.enable_ = 0;
  EXPECT_EQ(kWidgetOk, record.IsBound());
  EXPECT_EQ(1, record.enable_) << "read back from the widget";
}

TEST_F(ButtonBaseTest, EnablingAnEnabledNormalButtonRaisesNothing) {
  // enable_ is left as it stands after binding, which agrees with the enabled button, so Apply
  // finds nothing to change.
  ButtonBaseBaseResource record;
  ASSERT_EQ(kWidgetOk, record.BindWidget(button));
  EXPECT_EQ(kWidgetOk, record.Apply());
  (void)frames->Drain();
  EXPECT_TRUE(callbacks.ids.empty());
}

TEST_F(ButtonBaseTest, TheHighlightFollowsPressAndDecide) {
  button->SetHighlightPart(kButtonPartGlow);
  // Choosing the part makes it visible at alpha 0, so later changes need only move the alpha.
  EXPECT_TRUE(button->GetDrawObj(kButtonPartGlow)->IsVisible());
  EXPECT_EQ(0.0f, HighlightAlpha());
  (void)Send({Input::kTouch, 0x41});
  frames->Run(6);  // 100 ms
  EXPECT_NEAR(0.85f, HighlightAlpha(), 0.01f);
  (void)Send({Input::kTouch, 0x42});
  (void)Send({Input::kGesture, 0});
  frames->Run(3);  // 50 ms: the flash
  EXPECT_NEAR(1.0f, HighlightAlpha(), 0.01f);
  // 18 frames are 300 ms, half of the fade. The bounds are wide so that the test does not depend
  // on the exact curve.
  frames->Run(18);
  const float halfway = HighlightAlpha();
  EXPECT_GT(halfway, 0.05f);
  EXPECT_LT(halfway, 0.95f);
  // Together with the 18 frames above this makes 38, about 633 ms, just past the end of the fade.
  frames->Run(20);  // the 600 ms fade is over
  EXPECT_NEAR(0.0f, HighlightAlpha(), 0.01f);
}

TEST_F(ButtonBaseTest, ThePulseRunsBetweenItsTwoAlphasUntilReplaced) {
  button->SetHighlightPart(kButtonPartGlow);
  button->ChangeState(kVisualPulse);
  frames->Run(12);  // 200 ms up
  EXPECT_NEAR(0.85f, HighlightAlpha(), 0.01f);
  frames->Run(60);  // 1000 ms down
  EXPECT_NEAR(0.2f, HighlightAlpha(), 0.01f);
  frames->Run(12);  // and up again
  EXPECT_NEAR(0.85f, HighlightAlpha(), 0.01f);
  button->ChangeState(kVisualPressed);  // replaces the pulse
  // A full pulse cycle takes 72 frames and would be back at 0.85 by then. After 80 frames a pulse
  // still running would already be falling again, so the check can tell a steady highlight from a
  // pulse.
  frames->Run(80);
  EXPECT_NEAR(0.85f, HighlightAlpha(), 0.01f);
}

TEST_F(ButtonBaseTest, WithoutAHighlightPartNothingAnimates) {
  EXPECT_EQ(kNoHighlightPart, button->highlight_part());
  // The glow part exists but was not chosen as the highlight, so the change of visual state starts
  // no animation.
  button->ChangeState(kVisualPressed);
  EXPECT_TRUE(button->animations_.empty());
}

TEST_F(ButtonBaseTest, ADisabledButtonDrawsDimmedAndItsHighlightInTheSecondPass) {
  // The probes count their draws and keep the last alpha and colour, which shows in which pass and
  // how each part was drawn.
  auto image = SharedRef<DrawProbe>::Adopt(NewForTest<DrawProbe>());
  auto glow = SharedRef<DrawProbe>::Adopt(NewForTest<DrawProbe>());
  (void)button->SetDrawObj(SharedRef<DrawObj>(image), kButtonPartBackground);
  (void)button->SetDrawObj(SharedRef<DrawObj>(glow), kButtonPartGlow);
  button->SetHighlightPart(kButtonPartGlow);
  button->packed_colour_ = 0xFF204080;

  // Draw leaves out the highlight part and returns 1 to say that DrawOverlay has something to
  // draw.
  EXPECT_EQ(1, button->Draw(nullptr)) << "the highlight pass is needed";
  EXPECT_EQ(1, image->draws);
  EXPECT_EQ(0, glow->draws) << "not in the first pass";
  EXPECT_FLOAT_EQ(1.0f, image->last_alpha);
  EXPECT_EQ(0, button->DrawOverlay(nullptr));
  EXPECT_EQ(1, glow->draws);

  (void)button->SetButtonState(kButtonDisabled);
  (void)button->Draw(nullptr);
  EXPECT_FLOAT_EQ(0.3f, image->last_alpha);
  EXPECT_EQ(0xFF204080u, image->last_colour) << "the white tint keeps the colour";
  (void)button->DrawOverlay(nullptr);
  EXPECT_FLOAT_EQ(1.0f, glow->last_alpha) << "the highlight is drawn undimmed";

  // Draw also considers the button's own alpha: at 0 it no longer asks for the second pass,
  // although a highlight part is set.
  button->colour_alpha_ = 0.0f;
  EXPECT_EQ(0, button->Draw(nullptr)) << "nothing to highlight at alpha 0";
}

// Disabled parts draw at alpha 0.3, and text takes two thirds of that, 0.2. The probe derives from
// TextObj because other kinds of part get the plain 0.3.
TEST(ButtonBaseDisabledTextTest, TextPartsTakeTwoThirdsOfTheDimmedAlphaAndAPaleColour) {
  // Reached through a button whose label is drawn by a text probe.
  class TextProbe : public TextObj {
   public:
    TextProbe() : TextObj(0x111) {}
    // Only records its arguments and does not call the base class, so no text is drawn.
    void Update(const Matrix4*, uint32_t colour, DrawPass*, float alpha) override {
      last_colour = colour;
      last_alpha = alpha;
    }
    uint32_t last_colour = 0;
    float last_alpha = 0.0f;
  };
  Button button(nullptr, 0);
  auto text = SharedRef<TextProbe>::Adopt(NewForTest<TextProbe>());
  (void)button.SetDrawObj(SharedRef<DrawObj>(text), kButtonPartLabel);
  struct Case {
    uint32_t colour;
    uint32_t expected;
  };
  // Each colour channel is scaled by 0xE5 / 0xFF and rounded up: 0x10 gives about 14.4 and so
  // 0x0F, 0x20 gives 0x1D and 0x40 gives 0x3A. The alpha byte becomes 0xFF whatever it was, since
  // the dimming travels in the separate alpha argument.
  for (const Case& c : {Case{0xFFFFFFFF, 0xFFE5E5E5}, Case{0x00000000, 0xFF000000},
                        Case{0x80102040, 0xFF0F1D3A}}) {
    button.packed_colour_ = c.colour;
    (void)button.SetButtonState(kButtonDisabled);
    (void)button.Draw(nullptr);
    EXPECT_NEAR(0.2f, text->last_alpha, 1e-6f);
    EXPECT_EQ(c.expected, text->last_colour) << std::hex << c.colour;
  }
}

TEST_F(ButtonBaseTest, CaptureLossAfterPressingOutEndsNormalWithoutDecide) {
  (void)Send({Input::kTouch, 0x41});
  (void)Send({Input::kGesture, 1});
  // Drops the press and press-out already recorded, so that only the effect of losing the capture
  // is compared.
  callbacks.Clear();
  EXPECT_EQ(0, button->ReleaseAllCaptures(1));
  (void)frames->Drain();
  EXPECT_EQ(std::vector<int32_t>{kNormal}, callbacks.ids);
  EXPECT_EQ(kButtonNormal, button->button_state());
}

TEST_F(ButtonBaseTest, ButtonsKeepOwnSoundEntriesBelowSixOnly) {
  SoundEntry entry;
  entry.values[0] = 999;
  button->SetSoundEntry(4, entry);
  // Index 6 is outside the button's own range and is ignored, so the count stays at 1.
  button->SetSoundEntry(6, entry);
  EXPECT_EQ(1, button->sound_entries().Count());
  ASSERT_NE(nullptr, button->FindSoundIndex(4));
  EXPECT_EQ(999u, button->FindSoundIndex(4)->values[0]);
  // The entry was passed without an index of its own; the stored one carries the index it was set
  // under.
  EXPECT_EQ(4u, button->FindSoundIndex(4)->soundIndex);
  // The button has no entry of its own for index 1, so the lookup falls back to the table behind
  // it. An index found in neither place, such as 106, gives null.
  EXPECT_EQ(101u, button->FindSoundIndex(1)->values[0]) << "the widget's table";
  EXPECT_EQ(nullptr, button->FindSoundIndex(6 + 100));
}

TEST_F(ButtonBaseTest, ConstructionMakesAFocusableTappableButton) {
  ButtonBase base(nullptr, 0);
  EXPECT_NE(0u, base.accepted_mask_ & kEventFocus);
  EXPECT_EQ(0xFFF0u, base.accepted_mask_ & 0xFFF0u);
  // Bit 0 is the tap gesture, so a new button recognises taps but no holds until its gesture flags
  // are changed.
  EXPECT_EQ(1u, base.gesture_flags_);
  EXPECT_EQ(0, base.pre_hit_mode_);
  EXPECT_EQ(0, base.post_hit_mode_);
  // 0x3E sets bits 1 to 5, one for each sound index from press (1) to multi-tap (5). The top byte
  // is masked off and not checked.
  EXPECT_EQ(0x3Eu, base.sound_mask_ & 0xFFFFFF);
  EXPECT_NE(0, base.state_flags2_ & kFlag2GesturesInArea);
  EXPECT_EQ(1, base.IsKindOf(kWidgetBaseTypeName));
  EXPECT_EQ(kButtonBaseTypeName, base.GetTypeName());
  // The base class alone has no text part, so setting a string fails with the same code as on a
  // part that is not text.
  EXPECT_EQ(static_cast<int32_t>(0x80AF4101), base.SetDrawObjString(u"x", 1));
}

TEST(ButtonBaseRecordsTest, HandlerAndSoundRecordsNameTheButtonEvents) {
  HandlerButtonBase handler;
  std::vector<std::pair<std::string, uint32_t>> names;
  for (const HandlerBinding& b : handler.bindings_) names.emplace_back(b.name, b.callbackId);
  // Vectors are compared, so the order of the bindings counts as well as their names and ids.
  // Normal, disabled, hold repeat, hold end and multi-tap have no named handler here.
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"on_init", 0x80001},        {"on_prepare", 0x80003},  {"on_ready", 0x80004},
      {"on_press", 0x10000003},    {"on_press_out", 0x10000004},
      {"on_long_press", 0x10000007}, {"on_decide", 0x10000008}};
  EXPECT_EQ(expected, names);
  SoundButtonBase sounds;
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (const SoundEntry& e : sounds.entries_) entries.emplace_back(e.name, e.soundIndex);
  // The sound entries keep this order, which is not that of their indexes: decide is 4 but comes
  // second.
  const std::vector<std::pair<std::string, uint32_t>> expected_sounds = {
      {"press", 1}, {"decide", 4}, {"long_press", 3}, {"move_out", 2}, {"multi_tap", 5}};
  EXPECT_EQ(expected_sounds, entries);
  EXPECT_STREQ("sound_button_base", sounds.GetTypeName());
}

}  // namespace
}  // namespace qel::widget
