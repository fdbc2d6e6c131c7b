// The copy-and-paste menu over a text widget on a page: which buttons, their
// labels and handlers, the balloon's place, the clipboard and magnifying.
#include "framework/widget/web/text_menu/copy_paste_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "platform/shellutil/shell_util_testing.h"
#include "platform/shellutil/tov_shell_util.h"
#include "platform/unit/unit_calls_testing.h"
#include "tests/framework/widget/web/text/text_test_support.h"
#include "tests/framework/widget/web/text_menu/balloon_resource.h"
#include "tests/support/temp_unit.h"

namespace qel::widget {
namespace {

using testing::BalloonResource;
using testing::Near;

// The bit in class_flags_ that makes the menu treat a plain Text as a text box. MakeBox and the
// state table set it by hand, so no real TextBox is needed here.
constexpr uint8_t kTextBoxFlag = 0x2;
constexpr int32_t kMaskStyle = 11;

class CopyPasteMenuTest : public testing::TextPageTest {
 protected:
  // The clipboard is reset so that content from an earlier test cannot bring up a Paste button.
  // The page size fixes the screen edges that the sideways and magnifying tests compute with. The
  // starting text has 11 characters, so a selection of 0, 11 is the whole text.
  void SetUp() override {
    TextPageTest::SetUp();
    platform::ResetShellUtilForTesting();
    page->size_ = Vector4(960.0f, 544.0f, 0.0f, 0.0f);
    text = NewForTest<Text>(page, 0);
    text->set_edit_menu(&menu);
    (void)text->SetSize(Vector4(400.0f, 100.0f, 0.0f, 0.0f));
    SetText(u"hello world");
  }
  // The menu closes first, while the text and page it is bound to still exist. The result is
  // dropped because many tests have already closed the menu, and closing an unbound widget reports
  // kTextWidgetBadTarget.
  void TearDown() override {
    (void)menu.Close(text);
    platform::ResetShellUtilForTesting();
    TextPageTest::TearDown();
  }

  void SetText(const std::u16string& s) {
    ASSERT_EQ(0, text->SetDrawObjString(s.c_str(), 0));
    UntilReady(text);
    Frames();
  }
  // Builds the string from pointer and length, without relying on a terminator. The check is an
  // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
  std::u16string Content() {
    const char16_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(0, text->GetStringData(&data, &length));
    return std::u16string(data, length);
  }
  // Only adds bits and never clears any, so it suits a freshly set up text. Selection is always
  // enabled; editing and pasting follow the arguments.
  void MakeBox(bool edit, bool paste) {
    text->class_flags_ |= kTextBoxFlag;
    text->selection_switches_ |= kTextSelectionEnabled;
    if (edit) text->selection_switches_ |= kTextEditEnabled;
    if (paste) text->selection_switches_ |= kTextPasteEnabled;
  }
  void Select(uint32_t start, uint32_t count) { ASSERT_EQ(0, text->SetSelection(start, count)); }
  // Reads the button widgets the resource recorded for the last template it built, so call it
  // while that balloon is still open.
  std::vector<std::u16string> Labels() const {
    std::vector<std::u16string> labels;
    for (const auto* b : resource.buttons) labels.push_back(b->label);
    return labels;
  }
  // Presses a button by its place from the left, counting from 0, which depends on the set shown.
  // The index check leaves only this helper when it fails; the calling test goes on.
  void Decide(size_t button) {
    ASSERT_LT(button, resource.buttons.size());
    WidgetEvent event;
    (void)resource.buttons[button]->FireCallback(0x10000008, &event);
    (void)frames->Drain();
  }

  qrt_test::TempUnit unit;
  // Declared before the menu, so it is destroyed after it: the template, string and texture hooks
  // stay installed for the menu's whole life.
  BalloonResource resource;
  CopyPasteMenu menu;
  Text* text = nullptr;
};

TEST_F(CopyPasteMenuTest, TheButtonsFollowTheTextsState) {
  // The field set is a bit mask: 1 Copy, 2 Cut, 4 Paste, 8 Select, 16 Select All. So 19 is 16 + 2
  // + 1, and 28 is 16 + 8 + 4. Labels follow the order on screen, where Cut comes before Copy
  // although its bit is higher.
  struct Case {
    const char* name;
    bool box, edit, paste, selectable, masked, clipboard;
    uint32_t start, count;
    uint8_t set;
    std::vector<std::u16string> labels;
  };
  // Select All drops out once all 11 characters are selected, masking removes Copy but not Cut,
  // and Cut needs an editable box. Paste appears only without a selection, with paste enabled and
  // the clipboard filled.
  const Case cases[] = {
      {"selection in a text box", true, true, true, true, false, false, 0, 5, 19,
       {u"Cut", u"Copy", u"Select All"}},
      {"whole text selected", true, true, true, true, false, false, 0, 11, 3, {u"Cut", u"Copy"}},
      {"masked: no copy", true, true, true, true, true, false, 0, 5, 18, {u"Cut", u"Select All"}},
      {"read-only box", true, false, true, true, false, false, 0, 11, 1, {u"Copy"}},
      {"plain text ignores its box bits", false, true, true, true, false, true, 0, 11, 1,
       {u"Copy"}},
      {"no selection, clipboard full", true, true, true, true, false, true, 0, 0, 28,
       {u"Paste", u"Select", u"Select All"}},
      {"no selection, paste off", true, true, false, true, false, true, 0, 0, 24,
       {u"Select", u"Select All"}},
      {"no selection, clipboard empty, not selectable", true, true, true, false, false, false, 0,
       0, 0, {}},
      {"only paste", true, true, true, false, false, true, 0, 0, 4, {u"Paste"}},
      {"selection, not selectable, read-only", true, false, false, false, false, false, 2, 3, 16,
       {u"Select All"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One text widget serves all cases, so the box bit and the switches are cleared before the
    // case's own are set.
    text->class_flags_ &= ~static_cast<uint32_t>(kTextBoxFlag);
    text->selection_switches_ = 0;
    if (c.box) text->class_flags_ |= kTextBoxFlag;
    if (c.edit) text->selection_switches_ |= kTextEditEnabled;
    if (c.paste) text->selection_switches_ |= kTextPasteEnabled;
    if (c.selectable) text->selection_switches_ |= kTextSelectionEnabled;
    ASSERT_EQ(0, text->SetRangeFlag(kMaskStyle, 0, 0, c.masked));
    Frames();
    if (c.clipboard) {
      ASSERT_EQ(0, tovShellUtilSetClipboardString("clip"));
    } else {
      platform::ResetShellUtilForTesting();
    }
    Select(c.start, c.count);
    // The resource replaces this list only when a template opens. In the case with set 0 none
    // does, and Labels would otherwise read the previous case's buttons.
    resource.buttons.clear();
    ASSERT_EQ(0, menu.Open(text));
    ASSERT_EQ(0, menu.ShowMenu(text));
    EXPECT_EQ(c.set, menu.button_set());
    EXPECT_EQ(c.labels, Labels());
    // An empty set still makes ShowMenu succeed; it just opens no balloon.
    EXPECT_EQ(c.set != 0, menu.balloon() != nullptr);
    ASSERT_EQ(0, menu.Close(text));
    EXPECT_EQ(nullptr, menu.balloon());
    Frames(30);
  }
}

TEST_F(CopyPasteMenuTest, TheSameSetOnlyPlacesTheBalloonAgain) {
  MakeBox(true, true);
  Select(0, 5);
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.ShowMenu(text));
  WidgetBase* first = menu.balloon();
  ASSERT_NE(nullptr, first);
  ASSERT_EQ(0, menu.ShowMenu(text));
  EXPECT_EQ(first, menu.balloon());
  // The resource notes each template it is asked for, so one entry after two ShowMenu calls proves
  // the second reused the balloon. The entry is 3 because set 19 has three buttons.
  EXPECT_EQ(1u, resource.templates_opened.size());
  EXPECT_EQ(3, resource.templates_opened[0]);
}

TEST_F(CopyPasteMenuTest, ATemplateThatFailsIsNotTriedAgainForTheSameSet) {
  MakeBox(true, true);
  resource.fail = true;
  Select(0, 5);
  ASSERT_EQ(0, menu.Open(text));
  EXPECT_NE(0, menu.ShowMenu(text));
  EXPECT_EQ(nullptr, menu.balloon());
  EXPECT_EQ(19, menu.button_set());
  // The failed set stays remembered as 19, so asking again returns 0 without a balloon. The
  // resource records a request before it fails, which is why the count of 1 below shows there was
  // no second attempt.
  EXPECT_EQ(0, menu.ShowMenu(text));
  EXPECT_EQ(1u, resource.templates_opened.size());
  resource.fail = false;
  // Selecting all 11 characters changes the set from 19 to 3, and that change is what makes the
  // menu open a template again.
  Select(0, 11);
  ASSERT_EQ(0, menu.ShowMenu(text));
  EXPECT_NE(nullptr, menu.balloon()) << "a new set tries again";
}

TEST_F(CopyPasteMenuTest, OnlyTheBoundWidgetIsServed) {
  Text* other = NewForTest<Text>(page, 0);
  EXPECT_EQ(kTextWidgetBadTarget, menu.Open(nullptr));
  // The refused Open above bound nothing, so even a valid widget is turned away until it has been
  // opened.
  EXPECT_EQ(kTextWidgetBadTarget, menu.ShowMenu(text));
  ASSERT_EQ(0, menu.Open(text));
  EXPECT_EQ(kTextWidgetBadTarget, menu.HideMenu(other));
  EXPECT_EQ(kTextWidgetBadTarget, menu.FollowPoint(other, Vector2()));
  EXPECT_EQ(kTextWidgetBadTarget, menu.Close(nullptr));
  ASSERT_EQ(0, menu.Open(other));
  EXPECT_EQ(other, menu.text()) << "opening for another widget closes the first";
  EXPECT_EQ(kTextWidgetBadTarget, menu.Close(text));
  ASSERT_EQ(0, menu.Close(other));
}

TEST_F(CopyPasteMenuTest, TheBalloonSitsAboveTheCaretLineOrFlipsBelowIt) {
  MakeBox(true, true);
  struct Case {
    const char* name;
    float text_y;
    const char* texture;
  };
  const Case cases[] = {
      {"low on the screen: above", -150.0f, "_common_texture_copy_paste_menu_base_down"},
      {"near the top: below", 240.0f, "_common_texture_copy_paste_menu_base_up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, text->SetPosition(Vector4(0.0f, c.text_y, 0.0f, 1.0f)));
    Frames();
    ASSERT_EQ(0, text->SetCaretPos(3));
    Select(0, 5);
    resource.textures.clear();
    ASSERT_EQ(0, menu.Open(text));
    ASSERT_EQ(0, menu.ShowMenu(text));
    ASSERT_NE(nullptr, menu.balloon());
    ASSERT_FALSE(resource.textures.empty());
    EXPECT_EQ(c.texture, resource.textures.back());
    float line_height = 0.0f;
    const Vector4 caret = menu.CaretWorldPoint(&line_height);
    // The balloon is the box plus 40 in height, here 60 + 40 = 100. World y grows upwards and
    // position is the centre, so above the line it is caret.y + 50, and below it caret.y - 50 -
    // line_height.
    const float balloon_height = resource.box_height + 40.0f;
    const float y = menu.balloon()->position_.y;
    if (c.texture == std::string("_common_texture_copy_paste_menu_base_down")) {
      EXPECT_FLOAT_EQ(caret.y + balloon_height / 2.0f, y);
    } else {
      EXPECT_FLOAT_EQ(caret.y + balloon_height / 2.0f - balloon_height - line_height, y);
    }
    EXPECT_FLOAT_EQ(caret.x, menu.balloon()->position_.x);
    ASSERT_EQ(0, menu.Close(text));
    Frames(30);
  }
}

TEST_F(CopyPasteMenuTest, TheBalloonIsKeptOnTheScreenSideways) {
  MakeBox(true, true);
  ASSERT_EQ(0, text->SetPosition(Vector4(-600.0f, -150.0f, 0.0f, 1.0f)));
  Frames();
  Select(0, 5);
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.ShowMenu(text));
  ASSERT_NE(nullptr, menu.balloon());
  // The balloon is the box plus 20 in width, 220 here, on a screen 960 wide centred on x 0. Its
  // centre can go no further left than -(960 - 220) / 2 = -370, although the text is centred at
  // -600.
  EXPECT_FLOAT_EQ(-(960.0f - (resource.box_width + 20.0f)) / 2.0f, menu.balloon()->position_.x);
}

TEST_F(CopyPasteMenuTest, CopyAndCutStopAtTheClipboardsLimit) {
  MakeBox(true, true);
  // 8192 characters, three over the 8189 the clipboard takes, with a different tail so that the
  // cut-off point shows in the results.
  const std::u16string long_text = std::u16string(8189, u'a') + u"bcd";
  SetText(long_text);
  Select(0, static_cast<uint32_t>(long_text.size()));
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.Copy());
  EXPECT_EQ(std::u16string(8189, u'a'), platform::ClipboardForTesting());
  // Starting from 9 makes the zero count below a value that GetSelection really wrote.
  uint32_t start = 9, count = 9;
  ASSERT_EQ(0, text->GetSelection(&start, &count));
  EXPECT_EQ(0u, count) << "the selection is cleared";
  // Copy cleared the selection but left the menu bound, so Cut needs a new selection and no new
  // Open.
  Select(0, static_cast<uint32_t>(long_text.size()));
  ASSERT_EQ(0, menu.Cut());
  Frames();
  EXPECT_EQ(u"bcd", Content()) << "only what was copied is cut";
}

TEST_F(CopyPasteMenuTest, CutDeletesOnlyWhatTheClipboardTook) {
  MakeBox(true, true);
  Select(0, 5);
  ASSERT_EQ(0, menu.Open(text));
  platform::ArrangeUnitCallFault(platform::UnitCall::tovShellUtilSetClipboardText, 1,
                                 static_cast<int32_t>(0x80102099));
  EXPECT_EQ(static_cast<int32_t>(0x80102099), menu.Cut());
  Frames();
  EXPECT_EQ(u"hello world", Content()) << "a failed copy leaves the text";
  // The fault hits one call only, and the failed Cut keeps the menu bound, so this second Cut runs
  // normally on "world".
  Select(6, 5);
  ASSERT_EQ(0, menu.Cut());
  Frames();
  EXPECT_EQ(u"hello ", Content());
  EXPECT_EQ(u"world", platform::ClipboardForTesting());
}

TEST_F(CopyPasteMenuTest, MaskedTextIsCutWithoutCopying) {
  MakeBox(true, true);
  ASSERT_EQ(0, text->SetRangeFlag(kMaskStyle, 0, 0, true));
  Frames();
  ASSERT_EQ(0, tovShellUtilSetClipboardString("kept"));
  Select(0, 5);
  ASSERT_EQ(0, menu.Open(text));
  EXPECT_EQ(0, menu.Cut());
  Frames();
  EXPECT_EQ(u" world", Content());
  EXPECT_EQ(u"kept", platform::ClipboardForTesting());
}

TEST_F(CopyPasteMenuTest, PasteInsertsTheClipboardAtTheCaret) {
  MakeBox(true, true);
  ASSERT_EQ(0, tovShellUtilSetClipboardString("big "));
  ASSERT_EQ(0, text->SetCaretPos(6));
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.ShowMenu(text));
  // With the caret at 6 and no selection the set is Paste, Select and Select All, which puts Paste
  // at index 0.
  ASSERT_EQ(3u, resource.buttons.size());
  Decide(0);  // paste
  Frames();
  EXPECT_EQ(u"hello big world", Content());
  EXPECT_EQ(nullptr, menu.balloon()) << "the balloon goes";
  EXPECT_EQ(nullptr, menu.text()) << "replacing the text closed the menu";
  // Pasting replaced the text and so unbound the menu; Paste has to be preceded by a new Open.
  ASSERT_EQ(0, menu.Open(text));
  platform::ArrangeUnitCallFault(platform::UnitCall::tovShellUtilGetClipboardText, 1,
                                 static_cast<int32_t>(0x80102099));
  EXPECT_EQ(static_cast<int32_t>(0x80102099), menu.Paste());
  Frames();
  EXPECT_EQ(u"hello big world", Content());
}

TEST_F(CopyPasteMenuTest, TheClipboardRoundTrip) {
  MakeBox(true, true);
  // Exactly the clipboard's limit, so cut and paste must bring back every character.
  const std::u16string full(8189, u'x');
  SetText(full);
  ASSERT_EQ(full, Content());
  Select(0, 8189);
  uint32_t start = 0, count = 0;
  ASSERT_EQ(0, text->GetSelection(&start, &count));
  ASSERT_EQ(8189u, count);
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.Cut());
  Frames();
  EXPECT_EQ(u"", Content());
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.Paste());
  Frames();
  EXPECT_EQ(full, Content());
}

TEST_F(CopyPasteMenuTest, SelectTakesOneCharacterAndSelectAllTheText) {
  MakeBox(true, true);
  ASSERT_EQ(0, text->SetCaretPos(11));
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.Select());
  uint32_t start = 0, count = 0;
  ASSERT_EQ(0, text->GetSelection(&start, &count));
  EXPECT_EQ(10u, start) << "the caret at the end selects the last character";
  EXPECT_EQ(1u, count);
  // One character of 11 is selected, so Select All is still offered: 16 + 2 + 1.
  EXPECT_EQ(19, menu.button_set()) << "the menu rebuilt for the selection";
  ASSERT_EQ(0, menu.SelectAll());
  ASSERT_EQ(0, text->GetSelection(&start, &count));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(11u, count);
  EXPECT_EQ(3, menu.button_set());
  EXPECT_EQ((std::vector<std::u16string>{u"Cut", u"Copy"}), Labels());
}

TEST_F(CopyPasteMenuTest, TheBalloonsDismissalHidesTheMenu) {
  MakeBox(true, true);
  Select(0, 5);
  ASSERT_EQ(0, menu.Open(text));
  ASSERT_EQ(0, menu.ShowMenu(text));
  ASSERT_NE(nullptr, menu.balloon());
  WidgetEvent event;
  (void)menu.balloon()->FireCallback(0x2001B, &event);
  (void)frames->Drain();
  EXPECT_EQ(nullptr, menu.balloon());
  // Hiding resets the set to 0 but keeps the binding, unlike Close.
  EXPECT_EQ(0, menu.button_set());
  EXPECT_EQ(text, menu.text()) << "still bound";
}

TEST_F(CopyPasteMenuTest, MagnifyingMovesTheCameraAndShowingTheMenuRestoresIt) {
  auto* camera = NewForTest<testing::FakeCamera>(page);
  page->camera = camera;
  (void)camera->SetPosition(Vector4(10.0f, 20.0f, 500.0f, 1.0f));
  Frames();
  // Copied before Open, because opening the menu starts to change the camera and these are the
  // values it must return to.
  const Vector4 position = camera->position_;
  const Vector4 scale = camera->scale_;
  ASSERT_EQ(0, menu.Open(text));
  EXPECT_TRUE(Near(position, menu.saved_camera_position()));
  Frames(30);
  EXPECT_TRUE(Near(Vector4(2.0f / 3.0f, 2.0f / 3.0f, 1.0f, scale.w), camera->scale_, 1e-4f));
  const Vector2 point(100.0f, 10.0f);
  const Vector4 q = menu.TextPointToWorld(point);
  ASSERT_EQ(0, menu.FollowPoint(text, point));
  Frames(30);
  float line_height = 0.0f;
  const Vector4 caret = menu.CaretWorldPoint(&line_height);
  // The lowest y allowed for the camera: (272 - 32) / 1.5 = 160 below the caret.
  const float lowest = caret.y - (544.0f / 2.0f - 32.0f) / 1.5f;
  // The camera takes its old position plus half the point's, divided by 1.5, and y is then lowered
  // by 50. With the old y at 20 and a point at world y 40 that gives -50 + 40 / 1.5, about -23.3,
  // unless the limit is higher.
  const float y = std::max(-50.0f + (position.y + q.y * 0.5f) / 1.5f, lowest);
  EXPECT_NEAR((position.x + q.x * 0.5f) / 1.5f, camera->position_.x, 1e-3f);
  EXPECT_NEAR(y, camera->position_.y, 1e-3f);
  EXPECT_NEAR(position.z, camera->position_.z, 1e-3f);
  ASSERT_EQ(0, menu.ShowMenu(text));
  Frames(30);
  EXPECT_TRUE(Near(position, camera->position_, 1e-3f));
  EXPECT_TRUE(Near(scale, camera->scale_, 1e-4f));
  // The saved position is zeroed once it has been used.
  EXPECT_TRUE(Near(Vector4(), menu.saved_camera_position()));
  page->camera = nullptr;
}

}  // namespace
}  // namespace qel::widget
