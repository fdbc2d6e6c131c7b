// Text: construction, the re-prepare rule, sizing inside margins, adjust,
// line-based vertical alignment, parts, and the operations without a text
// object.
#include "framework/widget/web/text/text.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/text/text_records.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "tests/framework/widget/web/text/text_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;

// The record's slots run top, bottom, left, right, which is not the clockwise order many layouts
// use. Margins(10, 20, 30, 40) therefore means 10 above, 20 below, 30 on the left and 40 on the
// right.
LayoutRecord* Margins(float top, float bottom, float left, float right) {
  auto* record = NewForTest<LayoutRecord>();
  record->values[0] = top;
  record->values[1] = bottom;
  record->values[2] = left;
  record->values[3] = right;
  return record;
}

class TextTest : public testing::TextPageTest {
 protected:
  void SetUp() override {
    // The base goes first because the text is built on the page and its layouts go to the queue
    // that the base installs.
    TextPageTest::SetUp();
    text = NewForTest<Text>(page, 0);
  }
  Text* text = nullptr;
};

TEST_F(TextTest, ConstructionSetsTheTextObjectAndTheDefaults) {
  ASSERT_NE(nullptr, text->text_obj());
  ASSERT_EQ(1, text->draw_objects_.Count());
  EXPECT_EQ(kTextSlotText, text->draw_objects_[0].SlotId());
  // The lowest three flag bits must all be set on the slot; higher bits are left unchecked.
  EXPECT_EQ(7u, text->draw_objects_[0].flags & 7u);
  EXPECT_EQ(text->text_obj(), text->GetDrawObj(kTextSlotText));
  EXPECT_EQ(nullptr, text->background_plane());
  // The mask covers bits 4 to 15 without bit 10. Comparing against the same mask demands that all
  // eleven bits are accepted, while the remaining bits do not affect the result.
  EXPECT_EQ(0xFBF0u, text->accepted_mask_ & 0xFBF0u);
  EXPECT_EQ(0u, text->accepted_mask_ & kEventFocus);
  EXPECT_EQ(2, text->pre_hit_mode_);
  EXPECT_EQ(2, text->post_hit_mode_);
  EXPECT_EQ(0, text->touch_capture_policy_);
  EXPECT_EQ(1u, text->class_flags_ & 1u);
  EXPECT_EQ(kTextDragExtends, text->interaction_);
  EXPECT_EQ(3, text->url_scheme_mask_);
  EXPECT_FLOAT_EQ(60.0f, text->auto_scroll_speed_);
  EXPECT_EQ(0, text->selection_switches_);
  EXPECT_EQ(1, text->IsKindOf(kTextTypeName));
  EXPECT_EQ(1, text->IsKindOf(kWidgetBaseTypeName));
  EXPECT_EQ(kTextTypeName, text->GetTypeName());
  EXPECT_EQ(kTextTypeName, Text::StaticTypeName());
}

TEST_F(TextTest, ReadsPreparingUntilTheTextIsLaidOut) {
  // The widget is brought to ready before the string is set, so the preparing state read next can
  // come only from the new text and not from construction.
  UntilReady(text);
  ASSERT_EQ(0, text->SetString(u"hello"));
  EXPECT_EQ(kWidgetStatePreparing, text->state_);
  EXPECT_EQ(kWidgetStatePreparing, text->GetState());
  // The bare frame is run instead of Frames(), which would also serve the queue. The layout stays
  // queued, and the widget must keep reading preparing even though a frame has passed.
  frames->Run();  // queued, not yet laid out
  EXPECT_EQ(kWidgetStatePreparing, text->GetState());
  LayOut();
  // Laying out alone is not what the test relies on: a further frame runs before the widget is
  // expected to read ready.
  Frames();
  EXPECT_EQ(kWidgetStateReady, text->GetState());
  EXPECT_EQ(kWidgetStateReady, text->state_);
  WString out;
  EXPECT_EQ(0, text->GetString(&out));
  EXPECT_EQ(std::u16string(u"hello"), std::u16string(out.Data(), out.Length()));
}

// Worked through: the box is 200 - 30 - 40 = 130 wide and 100 - 10 - 20 = 70 high. Its centre
// moves by (30 - 40) / 2 = -5 across and (20 - 10) / 2 = 5 upward, since y grows upward here. The
// widget's own size stays as it was set.
TEST_F(TextTest, MarginsShrinkTheTextBoxAndOffsetIt) {
  LayoutRecord* record = Margins(10, 20, 30, 40);
  text->SetLayoutRecord(record);
  ASSERT_EQ(0, text->SetSize(Vector4(200, 100, 0, 0)));
  ASSERT_EQ(0, text->SetString(u"abc"));
  UntilReady(text);
  const Vector2 box = text->TextBoxSize();
  EXPECT_FLOAT_EQ(130.0f, box.x);
  EXPECT_FLOAT_EQ(70.0f, box.y);
  EXPECT_TRUE(Near(Vector4(-5, 5, 0, 1), text->text_obj()->GetPos()));
  EXPECT_TRUE(Near(Vector4(200, 100, 0, 0), text->size_));
}

TEST_F(TextTest, HorizontalAdjustGrowsTheWidgetToItsTextAndMargins) {
  LayoutRecord* record = Margins(0, 0, 5, 7);
  text->SetLayoutRecord(record);
  ASSERT_EQ(0, text->SetSize(Vector4(50, 30, 0, 0)));
  ASSERT_EQ(0, text->SetAdjust(2, 0, 0));
  // Asking for the adjust on the widget must also reach the text object, whose property 9 is read
  // back here as the proof.
  uint8_t adjust = 0;
  ASSERT_EQ(0, text->text_obj()->GetBoolProperty(9, &adjust));
  EXPECT_EQ(1, adjust);
  ASSERT_EQ(0, text->SetString(u"abcdefghijkl"));  // 12 characters of 10
  UntilReady(text);
  // Twelve characters of 10 units give 120, and the side margins 5 and 7 bring the widget to 132.
  // The width of 50 set earlier is replaced, not kept as a limit.
  EXPECT_FLOAT_EQ(120.0f + 5 + 7, text->size_.x);
}

TEST_F(TextTest, LineModesReplaceOnlyTheVerticalComponent) {
  const Vector4 reference(100, 60, 0, 0);
  // Without a laid-out line the base result stands.
  const Vector4 base = text->WidgetBase::ComputeAlignOffset(reference, Vector4(), 0, 5, 0);
  EXPECT_TRUE(Near(base, text->ComputeAlignOffset(reference, Vector4(), 0, 5, 0)));

  ASSERT_EQ(0, text->SetSize(Vector4(200, 100, 0, 0)));
  // Wrapping is on and the text has two line breaks, so three lines are laid out. The cases need a
  // first and a last line that differ.
  ASSERT_EQ(0, text->SetAttributeFlag(13, true));  // word wrap
  ASSERT_EQ(0, text->SetString(u"one\ntwo\nsix"));
  UntilReady(text);
  TextLineInfo first;
  TextLineInfo last;
  uint32_t lines = 0;
  ASSERT_EQ(0, text->GetLayoutInfo(&lines));
  ASSERT_EQ(3u, lines);
  ASSERT_EQ(0, text->GetLineInfo(0, &first));
  ASSERT_EQ(0, text->GetLineInfo(2, &last));
  const float h = reference.y;
  struct Case {
    uint32_t mode;
    float expected;
  };
  // Each expected value is a height in the text minus half the reference height. Mode 4 takes the
  // midpoint between the first line's descent edge and the last line's ascent edge; 5 takes the
  // last line's ascent edge; 6 and 7 the first line's ascent and descent edges; 8 and 9 the middle
  // of the last and of the first line.
  const Case cases[] = {
      {4, (first.rect.y + first.descent + last.rect.y + last.ascent - h) * 0.5f},
      {5, last.rect.y + last.ascent - h * 0.5f},
      {6, first.rect.y + first.ascent - h * 0.5f},
      {7, first.rect.y + first.descent - h * 0.5f},
      {8, last.rect.y + (last.descent + last.ascent - h) * 0.5f},
      {9, first.rect.y + (first.descent + first.ascent - h) * 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The base's answer for the same arguments serves as the reference for x, which the line modes
    // must leave alone.
    const Vector4 b = text->WidgetBase::ComputeAlignOffset(reference, Vector4(), 1, c.mode, 0);
    const Vector4 r = text->ComputeAlignOffset(reference, Vector4(), 1, c.mode, 0);
    EXPECT_FLOAT_EQ(b.x, r.x);
    // The result is cut toward zero, not rounded down: -2.5 would become -2, not -3. The same
    // value has to come out of the align, origin and anchor offsets.
    EXPECT_FLOAT_EQ(std::trunc(c.expected), r.y);
    const Vector4 o = text->ComputeOriginOffset(reference, Vector4(), 1, c.mode, 0);
    EXPECT_FLOAT_EQ(std::trunc(c.expected), o.y);
    const Vector4 a = text->ComputeAnchorOffset(reference, Vector4(), 1, c.mode, 0);
    EXPECT_FLOAT_EQ(std::trunc(c.expected), a.y);
  }
  // Mode 5 puts the bottom of the last line at half the reference height.
  EXPECT_FLOAT_EQ(std::trunc(last.rect.y + last.ascent - 30.0f),
                  text->ComputeAlignOffset(reference, Vector4(), 0, 5, 0).y);
  // Modes below 4 are the base's.
  EXPECT_TRUE(Near(text->WidgetBase::ComputeAlignOffset(reference, Vector4(), 0, 2, 0),
                   text->ComputeAlignOffset(reference, Vector4(), 0, 2, 0)));
}

TEST_F(TextTest, ATextureMakesTheBackgroundPlaneOnce) {
  // A null surface is accepted with 0 yet makes no plane, so a text without a texture carries no
  // extra draw object.
  EXPECT_EQ(0, text->SetDrawObjSurface(nullptr, 5, 0));
  EXPECT_EQ(nullptr, text->background_plane());
  ASSERT_EQ(0, text->CreateBackgroundPlane());
  PlaneObj* plane = text->background_plane();
  ASSERT_NE(nullptr, plane);
  // A second creation is refused with its own code and must leave the first plane in place, since
  // the pointer taken above is still in use.
  EXPECT_EQ(kTextWidgetAlreadyThere, text->CreateBackgroundPlane());
  EXPECT_EQ(plane, text->background_plane());
  EXPECT_EQ(plane, text->GetDrawObj(kTextSlotBackground));
  ASSERT_EQ(0, text->SetSize(Vector4(80, 40, 0, 0)));
  UntilReady(text);
  // The plane was made before the size was set, so these values show that a later resize reaches
  // it.
  EXPECT_FLOAT_EQ(80.0f, plane->GetSize().x);
  EXPECT_FLOAT_EQ(40.0f, plane->GetSize().y);
}

TEST_F(TextTest, TheEditMenuIsClosedBeforeTheTextChangesAndOnDestroy) {
  testing::RecordingMenu menu;
  text->set_edit_menu(&menu);
  ASSERT_EQ(0, text->SetString(u"abc"));
  ASSERT_EQ(0, text->ReplaceText(1, 1, WString(u"X")));
  // The menu is a local of this test and is gone before the fixture tears the page down.
  // Destroying the text here makes its last call to the menu while the menu still exists. The
  // three closes come from the set, the replacement and this call.
  text->Destroy();
  EXPECT_EQ((std::vector<std::string>{"close", "close", "close"}), menu.calls);
}

TEST(TextWithoutObjectTest, EveryTextOperationAnswersNoObject) {
  // The failure has to be armed before the constructor runs, because it is the constructor that
  // makes the text object. The assertion after it confirms that the widget really has none.
  FailNextTextLayoutForTesting();
  Text text(nullptr, 0);
  ASSERT_EQ(nullptr, text.text_obj());
  float f[4] = {};
  uint8_t b = 0;
  int32_t i = 0;
  uint32_t u = 0;
  uint32_t v = 0;
  Vector2 point;
  TextGlyphInfo glyph;
  TextLineInfo line;
  WString out;
  const char16_t* data = nullptr;
  // The operations capture the locals by reference, so the getters have somewhere to write. A new
  // text operation that needs the text object belongs in this list.
  const std::function<int32_t()> operations[] = {
      [&] { return text.SetDrawObjString(u"x", 0); },
      [&] { return text.GetDrawObjString(&out, 0); },
      [&] { return text.ReplaceText(0, 0, WString(u"x")); },
      [&] { return text.MoveCaretUp(); },
      [&] { return text.MoveCaretDown(); },
      [&] { return text.MoveCaretLeft(); },
      [&] { return text.MoveCaretRight(); },
      [&] { return text.SetCaretFromPoint(point); },
      [&] { return text.SetSelectionFromPoints(point, point); },
      [&] { return text.SetCaretPos(0); },
      [&] { return text.SetSelection(0, 0); },
      [&] { return text.SetCaretVisible(true); },
      [&] { return text.SetVisiblePos(point); },
      [&] { return text.SetAttributeFlag(13, true); },
      [&] { return text.SetAttribute(0, 1); },
      [&] { return text.GetAttribute(0, &i); },
      [&] { return text.SetVectorAttribute(6, point); },
      [&] { return text.GetVectorAttribute(6, &point); },
      [&] { return text.SetAttribute3(1, 0, 0, 1.0f); },
      [&] { return text.GetRangeFloatStyle(1, 0, f); },
      [&] { return text.SetRangeAttribute(2, 0, 0, f); },
      [&] { return text.GetRangeColor(2, 0, f); },
      [&] { return text.SetRangeFlag(7, 0, 0, true); },
      [&] { return text.GetRangeFlag(7, 0, &b); },
      [&] { return text.GetLength(&u); },
      [&] { return text.GetStringData(&data, &u); },
      [&] { return text.GetLayoutInfo(&u); },
      [&] { return text.GetGlyphInfo(0, &glyph); },
      [&] { return text.GetLineInfo(0, &line); },
      [&] { return text.GetCaretPos(&u); },
      [&] { return text.GetSelection(&u, &v); },
      [&] { return text.SetCaretColor(f); },
      [&] { return text.SetAutoLinkDetect(1); },
      [&] { return text.SetPlaceholder(WString(u"x")); },
  };
  int index = 0;
  for (const auto& operation : operations) {
    // The trace prints the zero-based place in the list, so a failure at 3 points to MoveCaretUp.
    SCOPED_TRACE(index++);
    EXPECT_EQ(kTextWidgetNoObject, operation());
  }
  // This query is the exception: it succeeds without a text object and reports selection as off.
  EXPECT_EQ(0, text.GetSelectionEnabled(&b));
  EXPECT_EQ(0, b);
}

TEST(TextRecordsTest, StyleMarginsLandInTheSharedLayoutRecord) {
  StyleText style;
  // The style owns the first reference to its layout record from construction on.
  ASSERT_NE(nullptr, style.layout_);
  EXPECT_EQ(1u, style.layout_->refCount);
  Text text(nullptr, 0);
  style.layout_->values[0] = 1;
  style.layout_->values[3] = 4;
  ASSERT_EQ(0, style.ApplyToWidget(&text));
  // Applying shares the record by pointer and adds a reference, taking the count from 1 to 2. A
  // later change to the values would be seen by the style and by every text that holds the record.
  EXPECT_EQ(style.layout_, text.layout_record_);
  EXPECT_EQ(2u, style.layout_->refCount);
  // Slot 0 is read back as the top margin and slot 3 as the right one, the same order the Margins
  // helper above writes.
  const TextMargins m = text.Margins();
  EXPECT_FLOAT_EQ(1.0f, m.top);
  EXPECT_FLOAT_EQ(4.0f, m.right);
  EXPECT_EQ(nullptr, text.background_plane());  // no "planeobj" element
  SoundText sound;
  ASSERT_EQ(1, sound.entries_.Count());
  EXPECT_STREQ("link_tapped", sound.entries_[0].name);
  EXPECT_EQ(0u, sound.entries_[0].soundIndex);
  TextBaseResource attributes;
  ASSERT_EQ(1u, attributes.string_refs_.size());
  EXPECT_STREQ("label", attributes.string_refs_.front().name);
}

}  // namespace
}  // namespace qel::widget
