// Text boxes driven by touch lines of an input script through the whole
// input path on the virtual clock: the front panel's reports become panel
// touches offered to the screens, the camera's ray finds the box, its
// press attaches the recognizers and their gestures come back to it. The
// box's text is laid out after each frame over the fixed-metric glyph
// source (characters 10 wide at the default size).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_box/text_input_interface.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/scripted_page_test.h"
#include "tests/framework/widget/web/text/text_test_support.h"

namespace qel::widget {
namespace {

class CountingSession : public TextInputInterface {
 public:
  TextBox* GetTextBox() override { return nullptr; }
  int32_t Open(TextBox*) override {
    ++opens;
    return 0;
  }
  int32_t Close(TextBox*) override { return 0; }
  int32_t Poll(TextBox*) override { return 0; }
  int32_t OnTextChanged(TextBox*) override { return 0; }
  int32_t EndComposition(TextBox*, uint8_t) override { return 0; }
  int32_t RefreshMask(TextBox*) override { return 0; }
  int opens = 0;
};

class TextBoxTouchTest : public testing::ScriptedPageTest {
 protected:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    SetTextQueueForTesting(&queue_);
    // A box of 300 x 40 at the screen's centre: its text starts at screen
    // x 330 and its first line spans y 252..272.
    box = NewForTest<TextBox>(page, 0);
    box->set_ime_session(&session);
    box->set_edit_menu(&menu);
    ASSERT_EQ(0, box->SetSize(Vector4(300.0f, 40.0f, 10.0f, 0.0f)));
    callbacks.Watch(box, {kTextCallbackSelectionBegan, kTextCallbackSelectionEnded,
                          kTextCallbackSelectionSet, kTextCallbackLinkTapped,
                          kTextBoxCallbackTapped, kTextBoxCallbackEditBegan,
                          kTextBoxCallbackCaretFromPoint});
    for (int i = 0; i < 3; ++i) ProgramFrame();
  }
  void TearDown() override {
    ScriptedPageTest::TearDown();
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      (void)queue_.Pop(&layout);
    }
    SetTextQueueForTesting(nullptr);
  }
  // A program frame, then the text thread's work.
  void ProgramFrame() {
    ScriptedPageTest::ProgramFrame();
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      if (queue_.Pop(&layout) == 0) (void)layout->Render(&fonts_, nullptr, nullptr);
    }
  }
  void PlayFor(const std::string& script, uint32_t ms) {
    Script(script);
    const uint64_t end = platform::Clock::NowUs() + static_cast<uint64_t>(ms) * 1000;
    while (platform::Clock::NowUs() < end) ProgramFrame();
  }
  void SetText(const char16_t* text) {
    ASSERT_EQ(0, box->SetString(text));
    for (int i = 0; i < 4; ++i) ProgramFrame();
    ASSERT_EQ(kWidgetStateReady, box->state_);
    callbacks.Clear();
  }

  TextQueue queue_;
  qel_test::FakeFontRasterizer fonts_;
  TextBox* box = nullptr;
  CountingSession session;
  testing::RecordingMenu menu;
  testing::CallbackRecorder callbacks;
};

TEST_F(TextBoxTouchTest, ATapBeginsEditingWithTheCaretAtTheEnd) {
  box->selection_switches_ |= kTextEditEnabled;
  SetText(u"hello");
  testing::SoundRecorder sounds;
  sounds.Install(environment.get(), box, 0);
  PlayFor("20ms touch front 1:400,262\n90ms touch front\n", 400);
  EXPECT_EQ((std::vector<int32_t>{kTextBoxSoundTapped}), sounds.played);
  EXPECT_EQ(1, session.opens);
  EXPECT_TRUE(box->IsEditing());
  EXPECT_EQ((std::vector<int32_t>{kTextBoxCallbackTapped, kTextBoxCallbackEditBegan}),
            callbacks.ids);
  uint32_t caret = 0;
  ASSERT_EQ(0, box->GetCaretPos(&caret));
  EXPECT_EQ(5u, caret);
}

TEST_F(TextBoxTouchTest, WhileEditingAPressPutsTheCaretUnderTheFinger) {
  box->selection_switches_ |= kTextEditEnabled;
  SetText(u"hello world");
  ASSERT_EQ(0, box->BeginEdit());
  for (int i = 0; i < 3; ++i) ProgramFrame();
  callbacks.Clear();
  // Screen x 350 is 20 into the text: between its second and third letter.
  PlayFor("20ms touch front 1:350,262\n90ms touch front\n", 400);
  uint32_t caret = 0;
  ASSERT_EQ(0, box->GetCaretPos(&caret));
  EXPECT_EQ(2u, caret);
  EXPECT_EQ(1, callbacks.Count(kTextBoxCallbackCaretFromPoint));
  EXPECT_EQ(1, session.opens);
}

TEST_F(TextBoxTouchTest, ATapOnALinkFiresItAndBeginsNoEdit) {
  box->selection_switches_ |= kTextEditEnabled;
  ASSERT_EQ(0, box->SetAutoLinkDetect(kTextDetectMail));
  SetText(u"mail a@b.c now");  // the link covers x 380..410 of the screen
  testing::SoundRecorder sounds;
  sounds.Install(environment.get(), box, 0);
  PlayFor("20ms touch front 1:392,262\n90ms touch front\n", 400);
  EXPECT_EQ((std::vector<int32_t>{kTextSoundLinkTapped}), sounds.played);
  EXPECT_EQ((std::vector<int32_t>{kTextCallbackLinkTapped}), callbacks.ids);
  EXPECT_FALSE(box->IsEditing());
  EXPECT_EQ(0, session.opens);
}

TEST_F(TextBoxTouchTest, WhileEditingAHoldAndDragSelectsThroughTheEditMenu) {
  box->selection_switches_ = kTextSelectionEnabled | kTextEditEnabled;
  SetText(u"abcdefghijklmnop");
  ASSERT_EQ(0, box->BeginEdit());
  for (int i = 0; i < 3; ++i) ProgramFrame();
  box->interaction_ |= kTextDragExtends;  // as after a selection
  menu.calls.clear();
  callbacks.Clear();
  PlayFor(
      "20ms touch front 1:340,262\n"
      "900ms touch front 1:345,262\n"
      "950ms touch front 1:370,262\n"
      "1000ms touch front 1:390,262\n"
      "1100ms touch front\n",
      1400);
  ASSERT_FALSE(menu.calls.empty());
  EXPECT_EQ("open", menu.calls.front());
  EXPECT_EQ("show", menu.calls.back());
  EXPECT_NE(menu.calls.end(), std::find(menu.calls.begin(), menu.calls.end(), "follow"));
  EXPECT_EQ(1, callbacks.Count(kTextCallbackSelectionBegan));
  EXPECT_GE(callbacks.Count(kTextCallbackSelectionSet), 2);
  EXPECT_EQ(1, callbacks.Count(kTextCallbackSelectionEnded));
  uint32_t start = 0;
  uint32_t count = 0;
  ASSERT_EQ(0, box->GetSelection(&start, &count));
  EXPECT_EQ(1u, start);
  EXPECT_EQ(5u, count);
  EXPECT_EQ(0, box->interaction_ & kTextSelecting);
}

TEST_F(TextBoxTouchTest, OutsideEditingAHoldAndDragScrollsTheText) {
  box->selection_switches_ = kTextSelectionEnabled;
  SetText(u"0123456789012345678901234567890123456789");  // 400 wide in 300
  PlayFor(
      "20ms touch front 1:600,262\n"
      "900ms touch front 1:590,262\n"
      "950ms touch front 1:560,262\n"
      "1000ms touch front 1:540,262\n"
      "1100ms touch front\n",
      1400);
  Vector2 visible;
  ASSERT_EQ(0, box->GetVectorAttribute(TextLayout::kVisiblePos, &visible));
  // The finger went left: the text scrolls right, by the moves' distances
  // from the anchor, within the 100 it can scroll.
  EXPECT_GE(visible.x, 60.0f);
  EXPECT_LE(visible.x, 100.0f);
  EXPECT_FLOAT_EQ(0.0f, visible.y);
}

}  // namespace
}  // namespace qel::widget
