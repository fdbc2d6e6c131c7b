/*
 * Checks the geometry and parts of a scroll bar: how content length, view length and position
 * become the slider's size and place, and how colours, switches and sizes reach the parts. The bar
 * is a widget with a track of its own and a child slider widget, and the slider also carries the
 * optional jet tail and glow as draw objects. Setters take effect on the slider at once unless an
 * animated move is asked for, so the tests read it right after the call. The last tests drive the
 * same setters through the attribute and style records and read the values back.
 */
#include "framework/widget/classes/scrollbar/scrollbar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scrollbar/scrollbar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

class ScrollbarTest : public testing::PageTest {
 protected:
  // Type 0 lies along y and type 1 along x, so w and h swap roles: Bar(0, 8, 200) and Bar(1, 200,
  // 8) are equally long.
  Scrollbar* Bar(int32_t type, float w, float h) {
    auto* bar = NewForTest<Scrollbar>(page, 0);
    EXPECT_EQ(0, bar->SetScrollType(type));
    EXPECT_EQ(0, bar->SetSize(Vector4(w, h, 0, 0)));
    return bar;
  }
  // The slider's position is its centre, with y pointing up and 0 at the middle of the bar. A bar
  // 200 high runs from 100 at its start down to -100 at its end. This helper and the next one suit
  // vertical bars.
  static float SliderTop(Scrollbar* bar) {
    return bar->slider()->position_.y + bar->slider()->size_.y * 0.5f;
  }
  static float SliderBottom(Scrollbar* bar) {
    return bar->slider()->position_.y - bar->slider()->size_.y * 0.5f;
  }
};

TEST_F(ScrollbarTest, TheSliderShowsTheVisibleShareAndTheOffset) {
  struct Case {
    const char* name;
    float content, view, position;
    float min_size;
    float slider, top, bottom;  // slider length; edges within the 200-high bar
    float stored_position;
  };
  // The slider takes view / content of the bar, at most the whole of it: 200 x 100 / 300 = 66.67.
  // Its top lies position / content below the start: 200 x 200 / 300 = 133.33, and 100 - 133.33 =
  // -33.33. Positions are held between 0 and content - view. A minimum of 40 replaces the computed
  // 20 while the end still meets -100; a minimum of 150 is cut to 100, half the bar.
  const Case kCases[] = {
      {"a third visible at the start", 300, 100, 0, 0, 66.6667f, 100, 33.3333f, 0},
      {"at the end", 300, 100, 200, 0, 66.6667f, -33.3333f, -100, 200},
      {"a view longer than the content fills the bar", 100, 300, 0, 0, 200, 100, -100, 0},
      {"a negative position becomes 0", 300, 100, -10, 0, 66.6667f, 100, 33.3333f, 0},
      {"past the end becomes the end", 300, 100, 900, 0, 66.6667f, -33.3333f, -100, 200},
      {"the minimum length holds the end", 1000, 100, 900, 40, 40, -60, -100, 900},
      {"the minimum never passes half the bar", 1000, 100, 0, 150, 100, 100, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Scrollbar* bar = Bar(0, 8, 200);
    ASSERT_EQ(0, bar->SetMinSize(c.min_size));
    ASSERT_EQ(0, bar->SetContentLength(c.content));
    ASSERT_EQ(0, bar->SetViewLength(c.view));
    // The position comes last because it is limited by the lengths known at that moment. A new bar
    // has a content length of 100, which would cut 900 down.
    ASSERT_EQ(0, bar->SetScrollPosition(c.position, false));
    EXPECT_NEAR(c.slider, bar->slider()->size_.y, 1e-3f);
    EXPECT_NEAR(c.top, SliderTop(bar), 1e-3f);
    EXPECT_NEAR(c.bottom, SliderBottom(bar), 1e-3f);
    EXPECT_FLOAT_EQ(c.stored_position, bar->GetScrollPosition());
    EXPECT_FLOAT_EQ(8.0f, bar->slider()->size_.x);  // as wide as the bar
    bar->Destroy();
  }
}

TEST_F(ScrollbarTest, TheMinimumLengthStretchesTheEffectiveLength) {
  Scrollbar* bar = Bar(0, 8, 200);
  ASSERT_EQ(0, bar->SetMinSize(40));
  ASSERT_EQ(0, bar->SetContentLength(1000));
  ASSERT_EQ(0, bar->SetViewLength(100));
  ASSERT_EQ(0, bar->SetScrollPosition(900, false));
  // A slider of 40 leaves 160 of the bar for 900 units of travel, so the whole bar stands for 900
  // x 200 / 160 = 1125 units. The ratio is 900 / 1125 = 0.8, and 0.8 x 200 = 160 puts the slider's
  // top at -60.
  EXPECT_NEAR(1125.0f, bar->effective_length(), 1e-3f);
  EXPECT_NEAR(0.8f, bar->position_ratio(), 1e-5f);
  // A bar shorter than 1 ignores the minimum.
  Scrollbar* tiny = Bar(0, 8, 0.5f);
  ASSERT_EQ(0, tiny->SetMinSize(40));
  ASSERT_EQ(0, tiny->SetContentLength(1000));
  EXPECT_FLOAT_EQ(1000.0f, tiny->effective_length());
}

TEST_F(ScrollbarTest, AHorizontalBarRunsLeftToRight) {
  Scrollbar* bar = Bar(1, 200, 8);
  ASSERT_EQ(0, bar->SetContentLength(400));
  ASSERT_EQ(0, bar->SetViewLength(100));
  ASSERT_EQ(0, bar->SetScrollPosition(0, false));
  // The length is 200 x 100 / 400 = 50, and the centre lies half of that right of the bar's left
  // edge: -100 + 25 = -75.
  EXPECT_NEAR(50.0f, bar->slider()->size_.x, 1e-4f);
  EXPECT_NEAR(-75.0f, bar->slider()->position_.x, 1e-4f);  // left edge at -100
  EXPECT_FLOAT_EQ(8.0f, bar->slider()->size_.y);
}

TEST_F(ScrollbarTest, OutOfRangeArgumentsChangeNothing) {
  Scrollbar* bar = Bar(0, 8, 200);
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetScrollType(2));
  EXPECT_EQ(0, bar->scroll_type());
  // Zero is refused like a negative value, and so is a zero animation time below. The content
  // length divides the view length, so it has to stay above 0.
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetContentLength(0));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetViewLength(-1));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetAnimation(0, 3));
  EXPECT_FLOAT_EQ(100.0f, bar->content_length());
  EXPECT_EQ(-1, bar->SetPartColor(Vector4(1, 0, 0, 1), 9));
}

TEST_F(ScrollbarTest, TheBarsColourRecoloursTheSliderAtOnce) {
  Scrollbar* bar = Bar(0, 8, 200);
  EXPECT_EQ(0, bar->ApplyColor(Vector4(1, 0, 0, 1)));
  EXPECT_EQ(bar->packed_colour_, bar->slider()->packed_colour_);
  // The colour is written straight into the slider; an animation entry here would mean that it is
  // still on its way to the new colour.
  EXPECT_EQ(nullptr, bar->slider()->FindAnimation(kKeyColour));
  EXPECT_EQ(1, bar->IsKindOf(kScrollbarTypeName));
  EXPECT_EQ(1, bar->slider()->IsKindOf(kPlaneTypeName));
  // The slider's type id is its own, not another class's "slider".
  EXPECT_EQ(kScrollbarSliderTypeName, bar->slider()->GetTypeName());
}

TEST_F(ScrollbarTest, PartColoursGoToThePartsDrawObjects) {
  Scrollbar* bar = Bar(0, 8, 200);
  bar->CreateJetTail();
  struct Case {
    int32_t part;
    Vector4 colour;
    int32_t result;
    Vector4 read;  // as the RGBA8 word gives it back
  };
  // Components are limited to 0..1 and then cut, not rounded, to 8 bits: 0.5 x 255 = 127.5 is
  // stored as 127, and 2 reads back as 1. A part that was not created answers -1 to both the
  // setter and the getter, just as an unknown index does.
  const Case kCases[] = {
      {kBarPartTrack, Vector4(0, 0, 0, 0), 0, Vector4(0, 0, 0, 0)},
      {kBarPartSlider, Vector4(0, 0, 0, 0.5f), 0, Vector4(0, 0, 0, 127.0f / 255.0f)},
      {kBarPartJetTail, Vector4(2, 1, 0.5f, 1), 0, Vector4(1, 1, 127.0f / 255.0f, 1)},
      {kBarPartSliderGlow, Vector4(1, 1, 1, 1), -1, Vector4()},  // not made
      {7, Vector4(1, 1, 1, 1), -1, Vector4()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(c.result, bar->SetPartColor(c.colour, c.part));
    Vector4 read;
    EXPECT_EQ(c.result, bar->GetPartColor(&read, c.part));
    if (c.result != 0) continue;
    EXPECT_NEAR(c.read.x, read.x, 1e-6f);
    EXPECT_NEAR(c.read.y, read.y, 1e-6f);
    EXPECT_NEAR(c.read.z, read.z, 1e-6f);
    EXPECT_NEAR(c.read.w, read.w, 1e-6f);
  }
  // The widget colours stay as they were.
  EXPECT_EQ(0xFFFFFFFFu, bar->packed_colour_);
  // A part colour lives in the draw object, apart from the widget colour that ApplyColor sets.
  EXPECT_EQ(0xFFFFFFFFu, bar->slider()->packed_colour_);
}

TEST_F(ScrollbarTest, PartIndexesResolveToTheirWidgetAndSlot) {
  Scrollbar* bar = Bar(0, 8, 200);
  struct Case {
    int32_t part;
    bool on_bar;
    bool none;
    uint8_t slot;
  };
  // The track is slot 0 of the bar itself; the other three parts belong to the slider, at slots 0,
  // 2 and 3. Tail and glow resolve although neither has been created here, so a non-null widget
  // does not mean that the part's draw object exists.
  const Case kCases[] = {
      {0, true, false, 0}, {1, false, false, 0}, {2, false, false, 2},
      {3, false, false, 3}, {4, false, true, 0}, {-1, false, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.part);
    // A value no case expects, so a slot left unwritten is noticed.
    uint8_t slot = 99;
    WidgetBase* w = bar->ResolvePart(c.part, &slot);
    if (c.none) {
      EXPECT_EQ(nullptr, w);
      // The cast turns -1 into 255, which has to be refused just like 4.
      EXPECT_EQ(nullptr, bar->GetDrawObj(static_cast<uint8_t>(c.part)));
      EXPECT_EQ(kWidgetRefused, bar->SetDrawObjSurface(nullptr, static_cast<uint8_t>(c.part), 0));
      continue;
    }
    EXPECT_EQ(c.on_bar ? static_cast<WidgetBase*>(bar) : bar->slider(), w);
    EXPECT_EQ(c.slot, slot);
  }
  EXPECT_EQ(bar->slider()->draw_obj(), bar->GetDrawObj(kBarPartSlider));
  EXPECT_NE(nullptr, bar->GetDrawObj(kBarPartTrack));
  EXPECT_EQ(nullptr, bar->ResolvePart(9, nullptr));
  ASSERT_EQ(1, bar->parts().Count());
  EXPECT_EQ(bar->slider(), bar->parts()[0]);
}

TEST_F(ScrollbarTest, JetTailAndGlowAreMadeOnceSwitchedOffAndFollowTheSlidersSize) {
  Scrollbar* bar = Bar(0, 8, 200);
  ASSERT_EQ(0, bar->SetContentLength(400));
  bar->CreateJetTail();
  bar->CreateSliderGlow();
  DrawObj* tail = bar->GetDrawObj(kBarPartJetTail);
  DrawObj* glow = bar->GetDrawObj(kBarPartSliderGlow);
  ASSERT_NE(nullptr, tail);
  ASSERT_NE(nullptr, glow);
  EXPECT_FALSE(tail->IsVisible());
  EXPECT_FALSE(glow->IsVisible());
  bar->CreateJetTail();
  EXPECT_EQ(tail, bar->GetDrawObj(kBarPartJetTail));
  // The slider's own draw object, the tail and the glow: the second CreateJetTail has added
  // nothing.
  EXPECT_EQ(3, bar->slider()->draw_objects_.Count());
  // A new bar's view length is 100, so the slider is 200 x 100 / 400 = 50 long. Doubling the view
  // length below doubles it, and the glow has to be resized along with it.
  EXPECT_FLOAT_EQ(50.0f, glow->GetSize().y);
  EXPECT_FLOAT_EQ(8.0f, glow->GetSize().x);
  ASSERT_EQ(0, bar->SetViewLength(200));
  EXPECT_FLOAT_EQ(100.0f, glow->GetSize().y);
}

TEST_F(ScrollbarTest, SwitchingAPartOnReloadsItsRedrawCountdownUnlessSuppressed) {
  Scrollbar* bar = Bar(0, 8, 200);
  bar->CreateJetTail();
  DrawObj* tail = bar->GetDrawObj(kBarPartJetTail);
  ASSERT_NE(nullptr, tail);
  // The redraw count is static, so a changed value would reach other tests. It is saved after the
  // ASSERT, which can leave the test early, and put back at the end.
  const int32_t saved_count = DrawObj::GetRedrawCount();
  DrawObj::SetRedrawCount(3);
  struct Step {
    bool suppressed;
    bool on;
    bool visible;
    uint32_t countdown;
  };
  // The steps build on one another, starting from a tail that is switched off. A reload needs the
  // change from off to on. Running the countdown out between steps keeps a leftover 3 from passing
  // for a new reload.
  const Step kSteps[] = {
      {false, true, true, 3},   // on: reloaded
      {false, true, true, 0},    // unchanged: nothing
      {false, false, false, 0},  // off: not reloaded
      {true, true, true, 0},     // on under suppression: not reloaded
  };
  for (const Step& s : kSteps) {
    // Suppression covers just this switch: it holds back the reload, while the part still becomes
    // visible.
    if (s.suppressed) DrawObj::BeginSuppressRedraw();
    bar->SetJetTailEnabled(s.on);
    if (s.suppressed) DrawObj::EndSuppressRedraw();
    EXPECT_EQ(s.visible, tail->IsVisible());
    EXPECT_EQ(s.countdown, tail->GetRedrawCountdown());
    // Let the countdown run out before the next step.
    for (int i = 0; i < 4; ++i) tail->StepRedraw(nullptr);
  }
  bar->SetPartEnabled(kBarPartSliderGlow, true);  // absent: nothing
  EXPECT_EQ(nullptr, bar->GetDrawObj(kBarPartSliderGlow));
  DrawObj::SetRedrawCount(saved_count);
}

TEST_F(ScrollbarTest, TheJetTailStretchesAsFarAsTheBarAllows) {
  struct Case {
    const char* name;
    int32_t type;
    float position;  // content 400, view 100 on a 200-long bar: slider 50
    float length;
    // The tail covers the slider plus its stretch, and its centre shifts by half the stretch: 50
    // down gives a length of 100 and an offset of -25. The stretch ends at the bar's edge, so at
    // position 280 just 10 of the 50 remain: length 60, offset -5. Positive lengths point to the
    // bar's end, negative ones to its start.
    Vector4 pos, size;  // of the tail, relative to the slider
  };
  // Position 140 puts the slider's centre at 5 (top 30, bottom -20): 80
  // units below it and 70 above; position 280 leaves 10 below it.
  const Case kCases[] = {
      {"down within the space", 0, 140, 50, Vector4(0, -25, 0, 0), Vector4(8, 100, 0, 0)},
      {"down past the end", 0, 280, 50, Vector4(0, -5, 0, 0), Vector4(8, 60, 0, 0)},
      {"up past the start", 0, 120, -90, Vector4(0, 30, 0, 0), Vector4(8, 110, 0, 0)},
      {"none at the start", 0, 0, -50, Vector4(0, 0, 0, 0), Vector4(8, 50, 0, 0)},
      {"right past the end", 1, 280, 50, Vector4(5, 0, 0, 0), Vector4(60, 8, 0, 0)},
      {"left within the space", 1, 140, -50, Vector4(-25, 0, 0, 0), Vector4(100, 8, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Scrollbar* bar = c.type == 0 ? Bar(0, 8, 200) : Bar(1, 200, 8);
    bar->CreateJetTail();
    ASSERT_EQ(0, bar->SetContentLength(400));
    ASSERT_EQ(0, bar->SetViewLength(100));
    ASSERT_EQ(0, bar->SetScrollPosition(c.position, false));
    bar->SetJetTailLength(c.length);
    // The requested length is kept as given, even where the drawn tail is shorter.
    EXPECT_FLOAT_EQ(c.length, bar->jet_tail_length());
    const DrawObj* tail = bar->GetDrawObj(kBarPartJetTail);
    ASSERT_NE(nullptr, tail);
    EXPECT_NEAR(c.pos.x, tail->GetPos().x, 1e-3f);
    EXPECT_NEAR(c.pos.y, tail->GetPos().y, 1e-3f);
    EXPECT_NEAR(c.size.x, tail->GetSize().x, 1e-3f);
    EXPECT_NEAR(c.size.y, tail->GetSize().y, 1e-3f);
    bar->Destroy();
  }
}

TEST_F(ScrollbarTest, TheSliderSizeTakesTheBarsSizeWhereItsComponentsAreZero) {
  Scrollbar* bar = Bar(0, 8, 200);
  (void)bar->SetSize(Vector4(8, 200, 3, 0));
  // A zero component takes over the bar's: 8 across and 3 in depth.
  ASSERT_EQ(0, bar->SetSliderSize(Vector4(0, 0, 0, 0)));
  EXPECT_FLOAT_EQ(8.0f, bar->slider()->size_.x);
  EXPECT_FLOAT_EQ(3.0f, bar->slider()->size_.z);
  ASSERT_EQ(0, bar->SetSliderSize(Vector4(4, 77, 1, 0)));
  EXPECT_FLOAT_EQ(4.0f, bar->slider()->size_.x);
  EXPECT_FLOAT_EQ(200.0f, bar->slider()->size_.y);  // along the bar: always computed
  EXPECT_FLOAT_EQ(1.0f, bar->slider()->size_.z);
  // Resizing the bar places the slider again.
  ASSERT_EQ(0, bar->SetContentLength(400));
  (void)bar->SetSize(Vector4(8, 400, 3, 0));
  // The new bar length times the visible share: 400 x 100 / 400 = 100.
  EXPECT_FLOAT_EQ(100.0f, bar->slider()->size_.y);
}

TEST_F(ScrollbarTest, AnAnimatedMoveRunsOnATimerAndANewUpdateFinishesIt) {
  Scrollbar* bar = Bar(0, 8, 200);
  ASSERT_EQ(0, bar->SetAnimation(300.0f, 7));
  ASSERT_EQ(0, bar->SetContentLength(400));
  ASSERT_EQ(0, bar->SetViewLength(100));
  ASSERT_EQ(0, bar->SetScrollPosition(300, true));
  EXPECT_NE(nullptr, bar->slider()->FindAnimation(kKeyPosition));
  const Vector4* target = bar->slider()->FindVectorEndValue(kKeyPosition, 1);
  ASSERT_NE(nullptr, target);
  // The slider is 50 long, so its centre travels from 100 - 25 = 75 to -100 + 25 = -75. The end
  // value sits in the animation while position_ still holds the start.
  EXPECT_NEAR(-75.0f, target->y, 1e-4f);
  EXPECT_NEAR(75.0f, bar->slider()->position_.y, 1e-4f);  // not moved yet
  EXPECT_FLOAT_EQ(50.0f, bar->slider()->size_.y);         // the size at once
  ASSERT_EQ(0, bar->SetScrollPosition(0, false));
  // The entry has to be gone: an animation still running would carry the slider away from the
  // place just set.
  EXPECT_EQ(nullptr, bar->slider()->FindAnimation(kKeyPosition));
  EXPECT_NEAR(75.0f, bar->slider()->position_.y, 1e-4f);
  EXPECT_FLOAT_EQ(300.0f, bar->animation_time());
  EXPECT_EQ(7u, bar->animation_curve());
}

TEST_F(ScrollbarTest, TheIntegerFormsConvert) {
  Scrollbar* bar = Bar(0, 8, 200);
  // The int32_t is spelled out to pick the integer overloads. They keep the float forms' range
  // rule, so a view length of 0 is refused below.
  EXPECT_EQ(0, bar->SetContentLength(int32_t{400}));
  EXPECT_EQ(0, bar->SetViewLength(int32_t{100}));
  EXPECT_EQ(0, bar->SetScrollPosition(int32_t{50}, false));
  EXPECT_FLOAT_EQ(50.0f, bar->GetScrollPosition());
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetViewLength(int32_t{0}));
  // NaN is taken as the start.
  EXPECT_EQ(0, bar->SetScrollPosition(std::nanf(""), false));
  EXPECT_FLOAT_EQ(0.0f, bar->GetScrollPosition());
}

TEST_F(ScrollbarTest, TheStateIsPreparingWhileAPartIs) {
  Scrollbar* bar = Bar(0, 8, 200);
  EXPECT_EQ(kWidgetStateReady, bar->GetState());
  // The bar's state follows its parts: a slider widget that is preparing or a busy draw object is
  // enough to hold it back, and it is ready again once neither is left.
  bar->slider()->state_ = kWidgetStatePreparing;
  EXPECT_EQ(kWidgetStatePreparing, bar->GetState());
  bar->slider()->state_ = kWidgetStateReady;
  bar->GetDrawObj(kBarPartTrack)->SetBusy(true);
  EXPECT_EQ(kWidgetStatePreparing, bar->GetState());
  bar->GetDrawObj(kBarPartTrack)->SetBusy(false);
  EXPECT_EQ(kWidgetStateReady, bar->GetState());
}

// ---- Records.

TEST_F(ScrollbarTest, TheAttributeRecordSetsTypeAndSliderSizeAndReadsThemBack) {
  Scrollbar* bar = Bar(0, 8, 200);
  ScrollbarBaseResource record;
  ASSERT_EQ(kWidgetOk, record.BindWidget(bar));
  record.scroll_type_ = 1;
  // With type 1 the bar lies along x, so y is the size across it and the 5 is used as given. Along
  // the bar the slider's size is computed instead.
  record.slider_size_[1] = 5.0f;
  EXPECT_EQ(kWidgetOk, record.Apply());
  EXPECT_EQ(1, bar->scroll_type());
  EXPECT_FLOAT_EQ(5.0f, bar->slider_size().y);
  EXPECT_FLOAT_EQ(5.0f, bar->slider()->size_.y);
  record.scroll_type_ = 3;  // refused: the type stays
  // Apply reports success even when the bar refuses the type, so the result alone does not tell a
  // caller that a field was dropped.
  EXPECT_EQ(kWidgetOk, record.Apply());
  EXPECT_EQ(1, bar->scroll_type());
  ScrollbarBaseResource back;
  // Binding is enough to fill the record with the widget's current values; no separate read is
  // needed.
  ASSERT_EQ(kWidgetOk, back.BindWidget(bar));
  EXPECT_EQ(kWidgetOk, back.IsBound());
  EXPECT_EQ(1, back.scroll_type_);
  EXPECT_FLOAT_EQ(5.0f, back.slider_size_[1]);
  ASSERT_EQ(1u, record.texture_refs_.size());
  EXPECT_STREQ("texture_slider", record.texture_refs_.front().name);
  EXPECT_EQ(static_cast<uint32_t>(kBarPartSlider), record.texture_refs_.front().slotId);
}

TEST_F(ScrollbarTest, TheStyleMakesTheDefinedPartsThenSetsMinimumAndAnimation) {
  struct Case {
    bool tail, glow;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    Scrollbar* bar = Bar(0, 8, 200);
    StyleScrollbar style;
    // An id marks the part as defined, and applying the style then creates its draw object.
    // Without one the tail or glow must stay absent, which the checks on GetDrawObj cover both
    // ways.
    if (c.tail) style.parts_[kBarPartJetTail].id_.id = 1;
    if (c.glow) style.parts_[kBarPartSliderGlow].id_.id = 2;
    style.parts_[kBarPartSlider].color_ = Vector4(0, 1, 0, 1);
    style.min_size_ = 30.0f;
    style.anim_time_ = 250.0f;
    style.anim_func_ = 4;
    EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
    EXPECT_EQ(c.tail, bar->GetDrawObj(kBarPartJetTail) != nullptr);
    EXPECT_EQ(c.glow, bar->GetDrawObj(kBarPartSliderGlow) != nullptr);
    EXPECT_FLOAT_EQ(30.0f, bar->min_size());
    EXPECT_FLOAT_EQ(250.0f, bar->animation_time());
    EXPECT_EQ(4u, bar->animation_curve());
    StyleScrollbar back;
    // Read into a fresh style, so the matching values come from the bar and not from the record
    // that was applied.
    EXPECT_EQ(kWidgetOk, back.ReadFromWidget(bar));
    EXPECT_FLOAT_EQ(30.0f, back.min_size_);
    EXPECT_FLOAT_EQ(250.0f, back.anim_time_);
    EXPECT_EQ(4, back.anim_func_);
    bar->Destroy();
  }
  StyleScrollbar style;
  const char* kNames[] = {"base_obj", "slider_obj", "jet_tail_obj", "slider_glow_obj"};
  ASSERT_EQ(4, style.draw_obj_records_.Count());
  // List index and slot id must agree, so that a record can be matched to its part by either.
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(kNames[i], style.draw_obj_records_[i]->name_);
    EXPECT_EQ(static_cast<uint32_t>(i), style.draw_obj_records_[i]->slot_id_);
  }
  // The animation time a style holds before anything sets it.
  EXPECT_FLOAT_EQ(150.0f, style.anim_time_);
}

}  // namespace
}  // namespace qel::widget
