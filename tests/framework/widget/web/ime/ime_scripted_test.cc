// Editing as a user does it, from one input script on the virtual clock: a
// touch line taps a text box, which opens the real IME session and client
// against the in-process keyboard service; ime lines type into it; the
// edit menu copies and pastes through the clipboard stand-in. The whole
// input path runs (panel reports, the touch routing, recognizers); text is
// laid out after each frame over the fixed-metric glyph source.
#include <gtest/gtest.h>

#include <string>

#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/ime_session.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_menu/copy_paste_menu.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/shellutil/shell_util_testing.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"
#include "tests/framework/widget/classes/scripted_page_test.h"
#include "tests/framework/widget/web/text_menu/balloon_resource.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tests/support/temp_unit.h"

namespace qel::widget {
namespace {

class ImeScriptedTest : public testing::ScriptedPageTest {
 protected:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    platform::ResetWopcForTesting();
    platform::ResetShellUtilForTesting();
    platform::SetAppForegroundForTesting(true);
    ImeClient::InitLocks();
    SetTextQueueForTesting(&queue_);
    page->size_ = Vector4(960.0f, 544.0f, 0.0f, 0.0f);
    // Two boxes of 300 x 40: the first at the screen's centre (its first
    // line spans y 252..272), the second 100 below it.
    box = NewBox(0.0f);
    second = NewBox(-100.0f);
    for (int i = 0; i < 3; ++i) ProgramFrame();
  }
  void TearDown() override {
    for (TextBox* b : {box, second}) {
      if (b->IsEditing()) (void)b->EndEdit();
    }
    (void)menu.Close(box);
    (void)menu.Close(second);
    ScriptedPageTest::TearDown();
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      (void)queue_.Pop(&layout);
    }
    SetTextQueueForTesting(nullptr);
    ImeClient::TermLocks();
    platform::ResetWopcForTesting();
    platform::ResetShellUtilForTesting();
  }
  TextBox* NewBox(float y) {
    auto* b = NewForTest<TextBox>(page, 0);
    b->set_ime_session(&session);
    b->set_edit_menu(&menu);
    b->selection_switches_ |= kTextEditEnabled | kTextPasteEnabled | kTextSelectionEnabled;
    EXPECT_EQ(0, b->SetSize(Vector4(300.0f, 40.0f, 10.0f, 0.0f)));
    EXPECT_EQ(0, b->SetPosition(Vector4(0.0f, y, 0.0f, 1.0f)));
    return b;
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
  static std::u16string Content(TextBox* b) {
    const char16_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(0, b->GetStringData(&data, &length));
    return std::u16string(data, length);
  }

  qrt_test::TempUnit unit;
  testing::BalloonResource resource;
  TextQueue queue_;
  qel_test::FakeFontRasterizer fonts_;
  ImeSession session;
  CopyPasteMenu menu;
  TextBox* box = nullptr;
  TextBox* second = nullptr;
};

TEST_F(ImeScriptedTest, ATappedBoxIsTypedIntoByTheKeyboard) {
  PlayFor(
      "20ms touch front 1:480,262\n"
      "90ms touch front\n"
      "400ms ime compose \"h\" 1\n"
      "+50ms ime compose \"he\" 2\n"
      "+50ms ime commit \"he\"\n"
      "+50ms ime insert \"llo \"\n"
      "+50ms ime insert \"word\"\n"
      "+50ms ime backspace\n"
      "+50ms ime insert \"ld\"\n"
      "+50ms ime left\n"
      "+50ms ime left\n",
      1000);
  EXPECT_TRUE(box->IsEditing());
  EXPECT_EQ(box, session.GetTextBox());
  EXPECT_EQ(u"hello world", Content(box));
  uint32_t caret = 0;
  ASSERT_EQ(0, box->GetCaretPos(&caret));
  EXPECT_EQ(9u, caret);
  // Tapping the second box moves the keyboard over to it.
  PlayFor(
      "20ms touch front 1:480,362\n"
      "90ms touch front\n"
      "400ms ime insert \"two\"\n"
      "+100ms ime end\n",
      800);
  EXPECT_FALSE(box->IsEditing());
  EXPECT_FALSE(second->IsEditing()) << "the keyboard's end closed it";
  EXPECT_EQ(u"two", Content(second));
  EXPECT_EQ(u"hello world", Content(box));
  EXPECT_FALSE(ImeClient::IsOpen());
  EXPECT_EQ(1u, platform::WopcMethodPayloadsForTesting(3).size()) << "rebound, not reopened";
}

TEST_F(ImeScriptedTest, TheClipboardCarriesTextFromOneBoxToAnother) {
  PlayFor(
      "20ms touch front 1:480,262\n"
      "90ms touch front\n"
      "400ms ime commit \"copy me\"\n",
      600);
  ASSERT_EQ(u"copy me", Content(box));
  // What a selection drag does: the menu opens (magnifying), and the menu
  // shows when the touch ends (the view comes back).
  ASSERT_EQ(0, menu.Open(box));
  ASSERT_EQ(0, menu.ShowMenu(box));
  ASSERT_EQ(0, menu.SelectAll());
  ASSERT_EQ(2u, resource.buttons.size()) << "cut, copy";
  ASSERT_EQ(u"Copy", resource.buttons[1]->label);
  WidgetEvent decide;
  (void)resource.buttons[1]->FireCallback(0x10000008, &decide);
  (void)frames->Drain();
  EXPECT_EQ(u"copy me", platform::ClipboardForTesting());
  for (int i = 0; i < 20; ++i) ProgramFrame();  // the camera back in place
  PlayFor("20ms touch front 1:480,362\n90ms touch front\n", 600);
  ASSERT_TRUE(second->IsEditing());
  ASSERT_EQ(0, menu.Open(second));
  ASSERT_EQ(0, menu.ShowMenu(second));
  ASSERT_FALSE(resource.buttons.empty());
  ASSERT_EQ(u"Paste", resource.buttons[0]->label);
  (void)resource.buttons[0]->FireCallback(0x10000008, &decide);
  (void)frames->Drain();
  for (int i = 0; i < 3; ++i) ProgramFrame();
  EXPECT_EQ(u"copy me", Content(second));
  PlayFor("100ms ime insert \"!\"\n", 300);
  EXPECT_EQ(u"copy me!", Content(second)) << "the keyboard types on after the paste";
}

}  // namespace
}  // namespace qel::widget
