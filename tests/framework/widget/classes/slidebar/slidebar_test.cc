// The slide bar driven call by call: the value from the slider's place,
// the pad's steps at the ends, the bar fill ending at the slider, the
// labels' texts and places, and the touch modes, through the slider's
// tracking callbacks as its tracking raises them.
#include "framework/widget/classes/slidebar/slidebar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/slidebar/slidebar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/event_handler.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/input/input_sources.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::SoundRecorder;

// A label that keeps the last text it was given.
class FakeLabel : public WidgetBase {
 public:
  explicit FakeLabel(WidgetBase* parent) : WidgetBase(parent) {}
  // Each UTF-16 unit is narrowed to one char, which is enough here because the expected texts are
  // plain digits such as "100". The old text is cleared first, so a test sees only the latest
  // string.
  int32_t SetString(const char16_t* text) override {
    this->text.clear();
    for (const char16_t* c = text; *c != 0; ++c) this->text.push_back(static_cast<char>(*c));
    return 0;
  }
  // Stays empty until the bar first writes to the label, so a missing update shows as a mismatch.
  std::string text;
};

// With the default bar 200 wide and a maximum of 100, one unit of value is 2 units of x: value v
// puts the slider at -100 + 2v, so 25 lies at -50 and 50 at the centre. The expected places in the
// tests below follow from this.
class SlidebarTest : public testing::PageTest {
 protected:
  // The base has to be set up first, because MakeBar builds on the page and environment that the
  // fixture inherits.
  void SetUp() override {
    PageTest::SetUp();
    bar = MakeBar(200.0f);
  }
  // A bar w x 20 over 0..100.
  Slidebar* MakeBar(float w) {
    auto* b = NewForTest<Slidebar>(page, 0);
    EXPECT_EQ(0, b->SetSize(Vector4(w, 20, 0, 0)));
    EXPECT_EQ(0, b->SetPartSize(Vector4(10, 20, 0, 0), kSlidebarPartSlider));
    // The recorders are attached to each bar as it is made, so a test that replaces the bar must
    // go through MakeBar to keep recording. What they record adds up over the whole test.
    sounds.Install(environment.get(), b, 0);
    callbacks.Watch(b, {kSlidebarValueCallback, kSlidebarDragBeginCallback,
                        kSlidebarDragEndCallback, kSlidebarLabelTextCallback});
    return b;
  }
  // Raises a tracking callback on the slider, not on the bar, so the bar reacts through the
  // handlers it has on its slider. The finger sits in the low byte of the event's data and the
  // gesture starts at bit 8, so the finger must fit in 8 bits. The frames are drained before
  // returning, so the caller's checks see the result of queued work.
  void SliderGesture(uint32_t gesture, int32_t finger) {
    WidgetEvent event(kEventGesture, 0x10000, 0x100000,
                      static_cast<uint32_t>(finger) | gesture << 8, 0, 0, 0, 0);
    (void)bar->slider()->FireCallback(GestureCallbackId(gesture), &event);
    (void)frames->Drain();
  }
  // Drags the slider to x (in the bar's space) between a start and an end.
  void DragTo(float x) {
    // The slider is moved before the gesture is raised because the event carries no coordinates:
    // the bar works out the value from where the slider stands. The move passes finger 0 even when
    // a test began the drag with finger 1.
    ASSERT_EQ(0, bar->slider()->SetPosition(Vector4(x, 0, 0, 0)));
    SliderGesture(kGestureTrackMove, 0);
  }
  // Tells whether the bar consumed the event, which is separate from whether the value changed: a
  // repeat at either end is consumed and changes nothing.
  bool Pad(uint32_t code, uint32_t button) {
    WidgetEvent event(code, 0x10000, 0x100000, button, 0, 0, 0, 0);
    (void)bar->OnPad(&event);
    return event.IsConsumed();
  }

  // SliderGesture, DragTo and Pad act on this member, so a test that makes another bar has to
  // store it here.
  Slidebar* bar = nullptr;
  SoundRecorder sounds;
  CallbackRecorder callbacks;
};

TEST_F(SlidebarTest, TheValueFollowsTheSliderRoundedHalfAway) {
  struct Case {
    const char* name;
    int32_t max;
    float x;  // the slider's place in the 200-wide bar
    int32_t value;
  };
  const Case kCases[] = {
      {"left end", 100, -100, 0},    {"right end", 100, 100, 100}, {"centre", 100, 0, 50},
      {"a half rounds up", 4, -75, 1}, {"just under a half", 4, -75.1f, 0},
      {"a quarter of 10", 10, -50, 3},  // 2.5 -> 3
      {"past the end is clamped", 100, 150, 100},
      // t = 0.755 is 0.75499999 as a float, and its product with 100 is the
      // float 75.5: a half, which rounds up.
      {"a product that reaches a half in floats", 100, 51, 76},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The maximum changes from case to case and the value goes back to 0, so no case starts from
    // the value the previous one left.
    ASSERT_EQ(0, bar->SetMax(c.max));
    (void)bar->SetValue(0, false);
    SliderGesture(kGestureTrackStart, 0);
    DragTo(c.x);
    EXPECT_EQ(c.value, bar->value());
    // Ending the drag gives the next case a fresh start gesture instead of one raised in the
    // middle of a drag.
    SliderGesture(kGestureTrackEnd, 0);
  }
}

// Four moves raise only two value callbacks, because the bar compares rounded values: 0 to 0 is
// silent, 0 to 1 reports, 1 to 1 is silent and 1 to 50 reports.
TEST_F(SlidebarTest, DraggingReportsOnlyChangesOfTheRoundedValue) {
  // A bar has no glow object until one is created, so this must come before the visibility checks,
  // which use the object directly.
  bar->CreateSliderGlow();
  SliderGesture(kGestureTrackStart, 1);
  EXPECT_EQ(1, bar->finger());
  EXPECT_TRUE(bar->GetDrawObj(kSlidebarPartGlow)->IsVisible());
  DragTo(-99.5f);  // 0.25 -> 0: unchanged
  DragTo(-99.0f);  // 0.5 -> 1
  DragTo(-98.8f);  // 0.6 -> 1: unchanged
  DragTo(0.0f);    // 50
  // A suspended track closes the drag completely: the finger is released, the glow is hidden, and
  // the end callback and end sound are raised without a separate end gesture.
  SliderGesture(kGestureTrackSuspended, 1);
  EXPECT_EQ(-1, bar->finger());
  EXPECT_FALSE(bar->GetDrawObj(kSlidebarPartGlow)->IsVisible());
  EXPECT_EQ((std::vector<int32_t>{kSlidebarDragBeginCallback, kSlidebarValueCallback,
                                  kSlidebarValueCallback, kSlidebarDragEndCallback}),
            callbacks.ids);
  // The params line up with the ids above: the begin and both value callbacks carry 0, and the end
  // raised by the suspension carries 1.
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 1}), callbacks.params);
  EXPECT_EQ((std::vector<int32_t>{kSlidebarSoundDragBegin, kSlidebarSoundDragEnd}),
            sounds.played);
  EXPECT_EQ(50, bar->value());
}

// A place of 0.25 is the right end of a bar 0.5 wide, where the usual formula would give (0.25 +
// 0.25) / 0.5 * 100 = 100. At this width the bar answers 0 instead of scaling by such a small
// number.
TEST_F(SlidebarTest, ANarrowBarMapsEveryDragToZero) {
  bar->Destroy();
  bar = MakeBar(0.5f);
  SliderGesture(kGestureTrackStart, 0);
  DragTo(0.25f);
  EXPECT_EQ(0, bar->value());
}

// Button 3 steps down and button 4 steps up. At an end, a fresh press is left unconsumed but a
// repeat is consumed, so holding the button does not start passing events on once the value runs
// out of room.
TEST_F(SlidebarTest, ThePadStepsAndHoldsAtTheEnds) {
  struct Case {
    const char* name;
    int32_t start;
    uint32_t code, button;
    int32_t value;
    bool consumed;
  };
  const Case kCases[] = {
      {"down", 5, kPadPress, 3, 4, true},
      {"up", 5, kPadPress, 4, 6, true},
      {"down repeats", 5, kPadRepeat, 3, 4, true},
      {"a press at 0 is passed on", 0, kPadPress, 3, 0, false},
      {"a repeat at 0 keeps 0 and is taken", 0, kPadRepeat, 3, 0, true},
      {"a press at max is passed on", 100, kPadPress, 4, 100, false},
      {"a repeat at max is taken", 100, kPadRepeat, 4, 100, true},
      {"other buttons are passed on", 5, kPadPress, 1, 5, false},
      {"a release is passed on", 5, 0x12, 4, 5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    (void)bar->SetValue(c.start, false);
    EXPECT_EQ(c.consumed, Pad(c.code, c.button));
    EXPECT_EQ(c.value, bar->value());
  }
  // Nothing clears the recorder between cases, so this single check covers the steps, the ends and
  // the ignored buttons together.
  EXPECT_TRUE(callbacks.ids.empty()) << "the pad fires no callback";
}

TEST_F(SlidebarTest, SettingTheValueAndMaxClampsAndPlacesTheSlider) {
  (void)bar->SetValue(150, false);
  EXPECT_EQ(100, bar->value());
  // The slider is placed from the clamped value, so asking for 150 leaves it at the bar's right
  // end and not beyond it.
  EXPECT_FLOAT_EQ(100.0f, bar->slider()->position_.x);
  (void)bar->SetValue(-3, false);
  EXPECT_EQ(0, bar->value());
  EXPECT_FLOAT_EQ(-100.0f, bar->slider()->position_.x);
  (void)bar->SetValue(80, false);
  ASSERT_EQ(0, bar->SetMax(40));
  EXPECT_EQ(40, bar->value()) << "lowering max re-clamps at once";
  // The slider is placed again for the new range: 40 of 40 is the right end, though 80 of 100 had
  // put it at 60.
  EXPECT_FLOAT_EQ(100.0f, bar->slider()->position_.x);
  // A refused maximum leaves the old one in force, as the next line checks.
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetMax(0));
  EXPECT_EQ(40, bar->max());
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetTouchMode(2));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetAnimation(0.0f, 0));
  // Values set with false, and the clamping done by SetMax, raise no value callback.
  EXPECT_TRUE(callbacks.ids.empty());
  // The slider's tracking stays on the bar.
  const PointerLimits* limits = bar->slider()->one_pointer_limits_.get();
  // The limits are in the same space as the slider's position: half of the 200 width to each side,
  // and nothing upwards.
  ASSERT_NE(nullptr, limits);
  EXPECT_FLOAT_EQ(-100.0f, limits->min[0]);
  EXPECT_FLOAT_EQ(100.0f, limits->max[0]);
  EXPECT_FLOAT_EQ(0.0f, limits->max[1]);
}

// The fill's left edge stays at -100 while its width grows to the slider. For value 25 the slider
// is at -50, so the width is 50 and the centre -75.
TEST_F(SlidebarTest, TheBarFillRunsFromTheLeftEndToTheSlider) {
  EXPECT_EQ(nullptr, bar->GetDrawObj(kSlidebarPartBar));
  EXPECT_EQ(0, bar->SetPartColor(Vector4(0, 1, 0, 1), kSlidebarPartBar));
  DrawObj* fill = bar->GetDrawObj(kSlidebarPartBar);
  ASSERT_NE(nullptr, fill);
  // Two objects are the base and the fill; the slider is a child widget and does not count among
  // the bar's own draw objects.
  ASSERT_EQ(2, bar->draw_objects_.Count());
  EXPECT_EQ(kSlidebarPartBar, bar->draw_objects_[1].SlotId()) << "right after the base";
  struct Case {
    int32_t value;
    float width, centre;
  };
  for (const Case& c : {Case{0, 0, -100}, Case{25, 50, -75}, Case{100, 200, 0}}) {
    SCOPED_TRACE(c.value);
    (void)bar->SetValue(c.value, false);
    EXPECT_FLOAT_EQ(c.width, fill->GetSize().x);
    EXPECT_FLOAT_EQ(20.0f, fill->GetSize().y);
    EXPECT_FLOAT_EQ(c.centre, fill->GetPos().x);
    // The rule behind the table: centre plus half the width is the slider's x, also at value 0,
    // where the fill has no width.
    EXPECT_FLOAT_EQ(bar->slider()->position_.x, fill->GetPos().x + fill->GetSize().x / 2);
  }
  // While dragging the fill follows the slider at once.
  SliderGesture(kGestureTrackStart, 0);
  DragTo(-30.0f);
  // With the slider at -30 the width is -30 + 100 = 70, and the centre is -100 + 35 = -65.
  EXPECT_FLOAT_EQ(70.0f, fill->GetSize().x);
  EXPECT_FLOAT_EQ(-65.0f, fill->GetPos().x);
}

// Parts 0 and 1 keep their numbers as slots on the bar. Part 2 becomes slot 0 of the slider, and
// part 3 keeps slot 3 there.
TEST_F(SlidebarTest, PartsResolveToTheBarAndTheSlider) {
  struct Case {
    int32_t part;
    bool on_slider;
    uint8_t slot;
  };
  for (const Case& c : {Case{0, false, 0}, Case{1, false, 1}, Case{2, true, 0}, Case{3, true, 3}}) {
    SCOPED_TRACE(c.part);
    // 99 is not an expected slot, so a call that fails to write the slot is noticed.
    uint8_t slot = 99;
    EXPECT_EQ(c.on_slider ? static_cast<WidgetBase*>(bar->slider()) : bar,
              bar->ResolvePart(c.part, &slot));
    EXPECT_EQ(c.slot, slot);
  }
  EXPECT_EQ(nullptr, bar->ResolvePart(4, nullptr));
  EXPECT_EQ(-1, bar->SetPartColor(Vector4(1, 1, 1, 1), kSlidebarPartGlow)) << "no glow yet";
  EXPECT_EQ(-1, bar->SetPartSize(Vector4(1, 1, 1, 0), 7));
  EXPECT_EQ(kSlidebarSliderTypeName, bar->slider()->GetTypeName());
  EXPECT_NE(1, bar->slider()->IsKindOf("slider")) << "its own string, not a copy of the text";
}

TEST_F(SlidebarTest, LabelsShowTheirNumbers) {
  auto* value = NewForTest<FakeLabel>(bar);
  auto* low = NewForTest<FakeLabel>(bar);
  auto* high = NewForTest<FakeLabel>(bar);
  (void)bar->SetValue(42, false);
  // The value was set before the label was attached, so the text comes from attaching it and not
  // from a later change.
  ASSERT_EQ(0, bar->SetLabelWidget(value, kSlidebarLabelValue));
  ASSERT_EQ(0, bar->SetLabelWidget(low, kSlidebarLabelMin));
  ASSERT_EQ(0, bar->SetLabelWidget(high, kSlidebarLabelMax));
  EXPECT_EQ("42", value->text);
  EXPECT_EQ("0", low->text);
  EXPECT_EQ("100", high->text);
  // Attaching moves the value label from the bar, where it was created, to the slider, so it
  // travels with it.
  EXPECT_EQ(bar->slider(), value->parent_) << "the value label rides on the slider";
  ASSERT_EQ(0, bar->SetMax(250));
  EXPECT_EQ("250", high->text);
  (void)bar->SetValue(7, true);
  EXPECT_EQ("7", value->text);
  // Mode 1 asks the application.
  ASSERT_EQ(0, bar->SetLabelMode(1, kSlidebarLabelMin));
  // Exactly one id also shows that attaching the labels and changing the value and maximum raised
  // no callback until now. The param names the label that wants a text.
  EXPECT_EQ(std::vector<int32_t>{kSlidebarLabelTextCallback}, callbacks.ids);
  EXPECT_EQ(std::vector<int32_t>{kSlidebarLabelMin}, callbacks.params);
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetLabelWidget(nullptr, 0));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetLabelWidget(value, 3));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetLabelMode(2, 0));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetLabelPosMode(4, 0));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetLabelMargin(1.0f, -1));
  EXPECT_EQ(nullptr, bar->GetLabelWidget(3));
}

// Places are in the space of the label's parent. "Beside" adds the margin to half the width: 100 +
// 5 = 105. "Above" and "below" add it to half the height of 10, giving 10 + 5 = 15 and -(10 + 8) =
// -18. The value label is measured from the slider, so its x stays 0.
TEST_F(SlidebarTest, LabelsSitAtTheirMargins) {
  struct Case {
    const char* name;
    int32_t index, pos_mode;
    float margin;
    float x, y;
    uint32_t halign, valign;
  };
  // The bar is 200 x 20, the slider 10 x 20 (the value label's anchor).
  const Case kCases[] = {
      {"min beside", kSlidebarLabelMin, 0, 5, -105, 0, 2, 0},
      {"max beside", kSlidebarLabelMax, 0, 5, 105, 0, 1, 0},
      {"min above", kSlidebarLabelMin, 1, 5, -100, 15, 1, 1},
      {"max below", kSlidebarLabelMax, 2, 8, 100, -18, 2, 2},
      {"value above the slider", kSlidebarLabelValue, 1, 5, 0, 15, 0, 1},
      {"value below the slider", kSlidebarLabelValue, 2, 3, 0, -13, 0, 2},
      {"value beside stays on the slider", kSlidebarLabelValue, 0, 5, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* label = NewForTest<FakeLabel>(bar);
    // The mode and margin are set before the label is attached, so attaching alone has to put it
    // in the right place.
    ASSERT_EQ(0, bar->SetLabelPosMode(c.pos_mode, c.index));
    ASSERT_EQ(0, bar->SetLabelMargin(c.margin, c.index));
    ASSERT_EQ(0, bar->SetLabelWidget(label, c.index));
    EXPECT_FLOAT_EQ(c.x, label->position_.x);
    EXPECT_FLOAT_EQ(c.y, label->position_.y);
    EXPECT_EQ(c.halign, label->AlignMode(0));
    EXPECT_EQ(c.valign, label->AlignMode(1));
  }
  // Mode 3 leaves the label where it is.
  auto* free = NewForTest<FakeLabel>(bar);
  ASSERT_EQ(0, free->SetPosition(Vector4(1, 2, 0, 1)));
  ASSERT_EQ(0, bar->SetLabelPosMode(3, kSlidebarLabelMax));
  ASSERT_EQ(0, bar->SetLabelWidget(free, kSlidebarLabelMax));
  // The other modes would have moved x to the bar's right end at 100 or past it.
  EXPECT_FLOAT_EQ(1.0f, free->position_.x);
}

TEST_F(SlidebarTest, TouchModesDecideWhoTakesAPress) {
  struct Case {
    const char* name;
    int32_t mode;
    bool dragging;
    uint32_t code;
    bool consumed;
  };
  const Case kCases[] = {
      {"mode 0 takes a press anywhere", 0, false, 0x41, true},
      {"mode 0 takes a front press", 0, false, 0x21, true},
      {"mode 0 leaves a move", 0, false, 0x44, false},
      {"mode 0 leaves a press while dragging", 0, true, 0x41, false},
      {"mode 1 leaves the bar's press", 1, false, 0x41, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, bar->SetTouchMode(c.mode));
    // The drag is started through the slider, so the bar already has a finger when the second
    // press reaches it.
    if (c.dragging) SliderGesture(kGestureTrackStart, 0);
    WidgetEvent press(c.code, 0x10000, 0x100000, 1, 0, 0, 0, 0);
    bar->OnTouchPress(&press);
    EXPECT_EQ(c.consumed, press.IsConsumed());
    // Without this the bar would still be dragging when the next case runs, and that case would no
    // longer test its mode alone.
    if (c.dragging) SliderGesture(kGestureTrackEnd, 0);
  }
}

TEST_F(SlidebarTest, RecordsApplyTheirKeys) {
  auto* label = NewForTest<FakeLabel>(bar);
  // The record refers to its label by id, so the label needs the id before Apply looks for it.
  label->id_ = ResourceId("max_text");
  SlidebarBaseResource attributes;
  attributes.touch_mode_ = 1;
  attributes.slider_size_[0] = 16;
  attributes.slider_size_[1] = 24;
  attributes.labels_[kSlidebarLabelMax] = ResourceId("max_text");
  attributes.label_pos_modes_[kSlidebarLabelMax] = 1;
  attributes.widget_ = bar;
  ASSERT_EQ(0, attributes.Apply());
  EXPECT_EQ(1, bar->touch_mode());
  EXPECT_FLOAT_EQ(16.0f, bar->slider()->size_.x);
  EXPECT_EQ(label, bar->GetLabelWidget(kSlidebarLabelMax));
  EXPECT_EQ(1, bar->label_pos_mode(kSlidebarLabelMax));
  EXPECT_EQ("100", label->text);
  StyleSlidebar style;
  // Giving these parts an id in the style is what makes the bar create their draw objects, which
  // it does not have by default.
  style.parts_[kSlidebarPartBar].id_.id = 1;
  style.parts_[kSlidebarPartGlow].id_.id = 2;
  style.anim_time_ = 90.0f;
  ASSERT_EQ(0, style.ApplyToWidget(bar));
  EXPECT_NE(nullptr, bar->GetDrawObj(kSlidebarPartBar));
  ASSERT_NE(nullptr, bar->GetDrawObj(kSlidebarPartGlow));
  EXPECT_FALSE(bar->GetDrawObj(kSlidebarPartGlow)->IsVisible()) << "on only while held";
  EXPECT_FLOAT_EQ(90.0f, bar->animation_time());
}

}  // namespace
}  // namespace qel::widget
