// Buttons touched as a person would: input scripts on the virtual clock
// through the whole input path (the panels, the front touch source, the
// screens' camera ray, the capture and the tap and hold recognizers), with
// the callbacks and the sounds recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/scripted_page_test.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::SoundRecorder;

constexpr int32_t kNormal = kButtonCallbackNormal;
constexpr int32_t kPress = kButtonCallbackPress;
constexpr int32_t kPressOut = kButtonCallbackPressOut;
constexpr int32_t kLongPress = kButtonCallbackLongPress;
constexpr int32_t kRepeat = kButtonCallbackHoldRepeat;
constexpr int32_t kHoldEnd = kButtonCallbackHoldEnd;
constexpr int32_t kDecide = kButtonCallbackDecide;

// Sound ids of the button's table.
constexpr int32_t kSoundPress = 1;
constexpr int32_t kSoundMoveOut = 2;
constexpr int32_t kSoundLongPress = 3;
constexpr int32_t kSoundDecide = 4;

class ButtonTouchScriptedTest : public testing::ScriptedPageTest {
 protected:
  // A 200 x 100 button in the middle of the screen (screen x 380..580,
  // y 222..322) with a background and a glow as its highlight, and no
  // label to lay out (these pages run without the text system).
  Button* MakeButton(WidgetBase* parent) {
    auto* button = NewForTest<Button>(parent, 0);
    button->ApplyStyleType(0);
    button->CreatePart(kButtonPartBackground);
    button->CreatePart(kButtonPartGlow);
    EXPECT_EQ(0, button->SetSize(Vector4(200.0f, 100.0f, 0.0f, 0.0f)));
    sounds.Install(environment.get(), button);
    callbacks.Watch(button, {kNormal, kPress, kPressOut, kLongPress, kRepeat, kHoldEnd,
                             kDecide, kButtonCallbackDisabled});
    return button;
  }
  SoundRecorder sounds;
  CallbackRecorder callbacks;
};

TEST_F(ButtonTouchScriptedTest, FingerPathsRaiseTheirCallbacksAndSounds) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<int32_t> ids;
    std::vector<int32_t> sounds;
  };
  // The lift releases the button's capture before the tap recognizer's tap
  // is delivered: the button is back to normal once, then decides (and
  // says normal again).
  const Case kCases[] = {
      {"a tap decides",
       "20ms touch front 1:480,272\n"
       "80ms touch front\n",
       {kPress, kNormal, kDecide, kNormal},
       {kSoundPress, kSoundDecide}},
      {"a tap that wanders a little decides",
       "20ms touch front 1:420,300\n"
       "60ms touch front 1:424,304\n"
       "100ms touch front\n",
       {kPress, kNormal, kDecide, kNormal},
       {kSoundPress, kSoundDecide}},
      {"sliding off and lifting there presses out without a decide",
       "20ms touch front 1:480,272\n"
       "60ms touch front 1:560,272\n"
       "100ms touch front 1:660,272\n"
       "140ms touch front 1:760,272\n"
       "200ms touch front\n",
       {kPress, kPressOut, kNormal},
       {kSoundPress, kSoundMoveOut}},
      // Coming back on presses again and attaches a new tap recognizer,
      // so the lift on the button decides.
      {"sliding off and back on presses again and decides at the lift",
       "20ms touch front 1:480,272\n"
       "60ms touch front 1:560,272\n"
       "100ms touch front 1:660,272\n"
       "140ms touch front 1:760,272\n"
       "200ms touch front 1:520,272\n"
       "240ms touch front 1:480,272\n"
       "300ms touch front\n",
       {kPress, kPressOut, kPress, kNormal, kDecide, kNormal},
       {kSoundPress, kSoundMoveOut, kSoundPress, kSoundDecide}},
      {"a press beside the button touches nothing",
       "20ms touch front 1:700,272\n"
       "80ms touch front\n",
       {},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Button* button = MakeButton(page);
    RunFrames(3);
    PlayUntil(c.script, 900);
    EXPECT_EQ(c.ids, callbacks.ids);
    EXPECT_EQ(c.sounds, sounds.played);
    EXPECT_EQ(kButtonNormal, button->button_state());
    EXPECT_EQ(nullptr, environment->capture(0, 0).owner) << "the finger is let go";
    button->Destroy();
    RunFrames(3);
    callbacks.Clear();
    sounds.played.clear();
  }
}

TEST_F(ButtonTouchScriptedTest, AHeldFingerBeginsAHoldAndRepeatsIt) {
  Button* button = MakeButton(page);
  button->SetGestureFlags(0x01 | 0x08, 0);  // tap, and hold with repeats
  RunFrames(3);
  PlayUntil("20ms touch front 1:480,272\n"
        "2000ms touch front\n",
        2400);
  ASSERT_GE(callbacks.ids.size(), 3u);
  EXPECT_EQ(kPress, callbacks.ids[0]);
  EXPECT_EQ(kLongPress, callbacks.ids[1]);
  EXPECT_GE(callbacks.Count(kRepeat), 1) << "the hold repeats while the finger stays";
  EXPECT_EQ(0, callbacks.Count(kDecide)) << "a hold is no tap";
  EXPECT_EQ(kSoundPress, sounds.played.front());
  for (size_t i = 1; i < sounds.played.size(); ++i) EXPECT_EQ(kSoundLongPress, sounds.played[i]);
  EXPECT_EQ(static_cast<size_t>(1 + 1 + callbacks.Count(kRepeat)), sounds.played.size());
  EXPECT_EQ(kButtonNormal, button->button_state());
}

TEST_F(ButtonTouchScriptedTest, ADisabledButtonRefusesTheFinger) {
  Button* button = MakeButton(page);
  button->SetEnabled(false);
  RunFrames(3);
  callbacks.Clear();
  PlayUntil("20ms touch front 1:480,272\n"
        "80ms touch front\n",
        600);
  EXPECT_TRUE(callbacks.ids.empty());
  EXPECT_TRUE(sounds.played.empty());
  EXPECT_EQ(kButtonDisabled, button->button_state());
  EXPECT_EQ(nullptr, environment->capture(0, 0).owner);
}

TEST_F(ButtonTouchScriptedTest, ADialogsButtonDecidesAndTheTouchStopsAtTheDialog) {
  auto* dialog = NewForTest<Dialog>(page, 0);
  ASSERT_EQ(0, dialog->SetSize(Vector4(400.0f, 300.0f, 0.0f, 0.0f)));
  Button* ok = MakeButton(dialog);
  ok->id_ = ResourceId("button_ok");
  const DialogButtonRecord table[] = {{1, "button_ok"}, {0, nullptr}};
  dialog->RegisterButtons(table);
  ASSERT_EQ(ok, dialog->FindButton(1));
  CallbackRecorder page_touches;
  page_touches.Watch(page, {0x1000B, 0x1000C, 0x1000D});
  RunFrames(3);
  PlayUntil("20ms touch front 1:480,272\n"
        "80ms touch front\n",
        600);
  EXPECT_EQ((std::vector<int32_t>{kPress, kNormal, kDecide, kNormal}), callbacks.ids);
  EXPECT_EQ((std::vector<int32_t>{kSoundPress, kSoundDecide}), sounds.played);
  EXPECT_TRUE(page_touches.ids.empty()) << "the page behind the dialog sees no touch";
}

}  // namespace
}  // namespace qel::widget
