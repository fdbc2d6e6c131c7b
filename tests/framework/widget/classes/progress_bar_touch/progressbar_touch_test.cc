/*
 * Plays drags on a touch progress bar without real touch input: a helper puts the slider at an x
 * and then calls the bar's tracking callback itself. The bar turns that x into a value and raises
 * callbacks, which the fixture logs in order once the frame helper has drained them. The tests
 * compare this log, the recorded sounds and the bar's state. A drag opened by a start has to be
 * closed by an end before the program can set bar 0 again, so several tests end theirs explicitly.
 */
#include "framework/widget/classes/progress_bar_touch/progressbar_touch.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch_records.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch_slider.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/touch/pointer_limits.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;

// A label widget that keeps the last text it was given.
class TextProbe : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  // Copies the characters, so the bar may format into a temporary buffer, and does not call the
  // base class.
  int32_t SetString(const char16_t* text) override {
    last = text;
    return kWidgetOk;
  }
  std::u16string last;
};

// One callback as it was heard: its id, the value it carried and its second parameter, which tells
// the two end forms apart.
struct Raised {
  int32_t id;
  float value;
  uint32_t flag;
};

class ProgressbarTouchTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    bar = NewForTest<ProgressbarTouch>(page, 0);
    (void)bar->SetSize(Vector4(400, 20, 0, 0));
    // Runs a frame at the new width before callbacks and sounds are hooked, so nothing from the
    // setup lands in the logs.
    frames->Run();
    for (int32_t id : {kTouchBarCallbackChanged, kTouchBarCallbackStart, kTouchBarCallbackMove,
                       kTouchBarCallbackEnd}) {
      (void)bar->AddCallback(
          id,
          NewForTest<EventFunctionCallback>(
              [](int32_t cid, EventHandler*, WidgetEvent* e, uintptr_t self) {
                // The parameter holds the float's bits, not a converted number: 25.0f travels as
                // 0x41C80000, so a plain cast would give a wrong value. The lambda captures
                // nothing and gets the fixture as an integer.
                reinterpret_cast<ProgressbarTouchTest*>(self)->raised.push_back(
                    Raised{cid, std::bit_cast<float>(e->param[0]), e->param[1]});
              },
              reinterpret_cast<uintptr_t>(this), kCallbackOwned),
          0);
    }
    sounds.Install(environment.get(), bar);
    SoundEntry entry;
    entry.values[0] = 100;  // recorded as sound 0
    bar->SetSoundEntry(kTouchBarSoundBegin, entry);
  }
  // The slider tracked to x (from the bar's centre), then the tracking
  // callback of `id` for pointer 3.
  void Track(int32_t id, float x) {
    (void)bar->slider()->SetPosition(Vector4(x, 0, 0, 0));
    WidgetEvent event(kEventNotify, 0x10000, 0x100000, 3, 0, 0, 0, 0);
    // The slider must already be in place, because the bar works out the value from its position
    // during this call. Draining afterwards lets a test read `raised` right after Track.
    ProgressbarTouch::OnSliderTracking(id, bar->slider(), &event,
                                       reinterpret_cast<uintptr_t>(bar));
    (void)frames->Drain();
  }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const Raised& r : raised) ids.push_back(r.id);
    return ids;
  }

  ProgressbarTouch* bar = nullptr;
  testing::SoundRecorder sounds;
  // In the order heard. It grows through a whole test unless the test clears it.
  std::vector<Raised> raised;
};

TEST_F(ProgressbarTouchTest, TheSliderIsAChildPlaneThatTracksWithinLimits) {
  ProgressbarTouchSlider* slider = bar->slider();
  ASSERT_NE(nullptr, slider);
  EXPECT_EQ(bar, slider->parent_);
  EXPECT_EQ(kProgressbarTouchSliderTypeName, slider->GetTypeName());
  EXPECT_EQ(1, slider->IsKindOf(kPlaneTypeName));
  EXPECT_EQ(1, slider->touch_capture_policy_);
  EXPECT_EQ(0x120, slider->one_pointer_mode_);
  ASSERT_NE(nullptr, slider->one_pointer_limits_);
  // The limits are offsets from the bar's centre, so a width of 400 gives -200 to 200.
  EXPECT_FLOAT_EQ(-200.0f, slider->one_pointer_limits_->min[0]);
  EXPECT_FLOAT_EQ(200.0f, slider->one_pointer_limits_->max[0]);
  EXPECT_FLOAT_EQ(0.0f, slider->one_pointer_limits_->max[1]);
  // At bar 0's end: value 0 of 100, the left end.
  EXPECT_FLOAT_EQ(-200.0f, slider->GetPosition(0).x);
  // The bar has no separate object for this part: it hands out the slider's own.
  EXPECT_EQ(slider->GetDrawObj(0), bar->GetDrawObj(kProgressPartSlider));
  // The glow exists only after it is asked for, so code that uses this part must expect null. Once
  // created it starts hidden.
  EXPECT_EQ(nullptr, bar->GetDrawObj(kProgressPartSliderGlow));
  bar->CreateSliderGlow();
  EXPECT_NE(nullptr, bar->GetDrawObj(kProgressPartSliderGlow));
  EXPECT_FALSE(bar->GetDrawObj(kProgressPartSliderGlow)->IsVisible());
}

// The value is (x + 200) / 400 of the maximum, and the minimum takes no part in that mapping. At x
// = -150 this is 0.125 x 200 = 25: the callback reports 25, while bar 0 stops at the minimum of
// 50.
TEST_F(ProgressbarTouchTest, TheValueComesFromTheSlidersPlaceAndBar0IsClamped) {
  ASSERT_EQ(kWidgetOk, bar->SetMax(200.0f));
  ASSERT_EQ(kWidgetOk, bar->SetMin(50.0f));
  struct Case {
    const char* name;
    float x;
    float reported, bar0;
  };
  const Case kCases[] = {
      {"the middle", 0.0f, 100.0f, 100.0f},
      {"a quarter", -100.0f, 50.0f, 50.0f},
      {"below the minimum", -150.0f, 25.0f, 50.0f},
      {"the right end", 200.0f, 200.0f, 200.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Makes raised[0] the start of this case and not a leftover of the one before.
    raised.clear();
    Track(kSliderTrackStart, c.x);
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(kTouchBarCallbackStart, raised[0].id);
    EXPECT_FLOAT_EQ(c.reported, raised[0].value);
    EXPECT_FLOAT_EQ(c.bar0, bar->GetValue(0));
    Track(kSliderTrackEnd, c.x);
  }
}

TEST_F(ProgressbarTouchTest, ADragRaisesStartMovesChangesAndEndWithSounds) {
  Track(kSliderTrackStart, -100.0f);  // 25
  EXPECT_EQ(3, bar->dragging_pointer());
  Track(kSliderTrackMove, 0.0f);      // 50
  Track(kSliderTrackMove, 0.0f);      // unchanged: no change callback
  Track(kSliderTrackEnd, 100.0f);     // 75, but the end changes silently
  // The start brings its own change from 0 to 25, the first move is followed by the change to 50,
  // and the second move and the end stand alone.
  EXPECT_EQ((std::vector<int32_t>{kTouchBarCallbackStart, kTouchBarCallbackChanged,
                                  kTouchBarCallbackMove, kTouchBarCallbackChanged,
                                  kTouchBarCallbackMove, kTouchBarCallbackEnd}),
            Ids());
  EXPECT_EQ(0u, raised.back().flag);
  EXPECT_FLOAT_EQ(75.0f, raised.back().value);
  EXPECT_FLOAT_EQ(75.0f, bar->GetValue(0));
  EXPECT_EQ(-1, bar->dragging_pointer());
  // Four tracking calls play two sounds; the first is the begin entry set in SetUp.
  EXPECT_EQ((std::vector<int32_t>{0, 1}), sounds.played);

  raised.clear();
  Track(kSliderTrackStart, 100.0f);
  Track(kSliderTrackEndOther, 100.0f);
  EXPECT_EQ(1u, raised.back().flag) << "the second end form";
  Track(0x20004, 0.0f);  // another id: ignored
  EXPECT_EQ(kTouchBarCallbackEnd, raised.back().id);
}

// While a pointer drags, a direct set is refused with its own result code. A queued set is still
// accepted and is dropped later, so frames must run before the value is checked.
TEST_F(ProgressbarTouchTest, TheFingerWinsOverTheProgramForBar0) {
  Track(kSliderTrackStart, 0.0f);
  EXPECT_EQ(kWidgetClassUserDragging, bar->SetValue(0, 0, 10.0f));
  EXPECT_EQ(kWidgetOk, bar->SetValueAsync(0, 0, 10.0f));
  frames->Run(2);
  EXPECT_FLOAT_EQ(50.0f, bar->GetValue(0)) << "the queued value is dropped too";
  Track(kSliderTrackEnd, 0.0f);
  EXPECT_EQ(kWidgetOk, bar->SetValue(0, 0, 10.0f));
  EXPECT_FLOAT_EQ(10.0f, bar->GetValue(0));
}

TEST_F(ProgressbarTouchTest, SliderModeOneStopsAtBar1InBarModeOne) {
  ASSERT_EQ(kWidgetOk, bar->SetBarMode(1));
  ASSERT_EQ(kWidgetOk, bar->SetValue(0, 1, 60.0f));
  frames->Run(12);
  // Kept across SetSliderMode below, so the test counts on the limits being updated in place and
  // not replaced by a new object.
  PointerLimits* limits = bar->slider()->one_pointer_limits_.get();
  EXPECT_FLOAT_EQ(200.0f, limits->max[0]) << "slider mode 0 covers the width";
  ASSERT_EQ(kWidgetOk, bar->SetSliderMode(1));
  EXPECT_FLOAT_EQ(-200.0f, limits->min[0]);
  EXPECT_NEAR(40.0f, limits->max[0], 1e-3f);  // (0.6 - 0.5) x 400
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetSliderMode(2));
}

TEST_F(ProgressbarTouchTest, TheSliderLabelShowsTheValueOnlyDuringADrag) {
  auto* label = NewForTest<TextProbe>(page);
  ASSERT_EQ(kWidgetClassOutOfRange, bar->SetSliderLabelWidget(nullptr));
  ASSERT_EQ(kWidgetOk, bar->SetSliderLabelWidget(label));
  frames->Run();
  EXPECT_EQ(bar->slider(), label->parent_) << "moved under the slider";
  struct Case {
    int32_t mode;
    float x;
    const char16_t* text;
  };
  ASSERT_EQ(kWidgetOk, bar->SetMax(200.0f));
  // With a maximum of 200 the three modes can be told apart. Mode 0 shows the percentage: x = 0 is
  // 100 of 200, "50%". Mode 1 shows the value: x = -100 is 50. Mode 2 shows what remains: x = 100
  // is 150, leaving 50.
  const Case kCases[] = {{0, 0.0f, u"50%"}, {1, -100.0f, u"50"}, {2, 100.0f, u"50"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(kWidgetOk, bar->SetSliderLabelMode(c.mode));
    Track(kSliderTrackStart, c.x);
    // The flag is what shows the label: set from the start of a drag and cleared by its end.
    EXPECT_NE(0, label->state_flags1_ & kFlag1ShownByTransition);
    EXPECT_EQ(std::u16string(c.text), label->last);
    Track(kSliderTrackEnd, c.x);
    EXPECT_EQ(0, label->state_flags1_ & kFlag1ShownByTransition);
  }
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetSliderLabelMode(3));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetSliderLabelPosMode(10));
}

TEST_F(ProgressbarTouchTest, TheSliderLabelSitsBesideTheSlider) {
  auto* label = NewForTest<TextProbe>(page);
  ASSERT_EQ(kWidgetOk, bar->SetSliderLabelWidget(label));
  // The label's offset is measured from half the slider's height, so the size is set before the
  // frames that place the label.
  ASSERT_EQ(kWidgetOk, bar->SetPartSize(Vector4(30, 40, 0, 0), kProgressPartSlider));
  ASSERT_EQ(kWidgetOk, bar->SetSliderLabelMargin(6.0f));
  ASSERT_EQ(kWidgetOk, bar->SetSliderLabelPosMode(3));  // above
  frames->Run(2);
  EXPECT_FLOAT_EQ(26.0f, label->GetPosition(0).y);  // 40 / 2 + 6
  EXPECT_EQ(1u, label->AlignMode(1));
  Vector4 size;
  EXPECT_EQ(kWidgetOk, bar->GetPartSize(&size, kProgressPartSlider));
  EXPECT_TRUE(Near(Vector4(30, 40, 0, 0), size));
  // An unknown part gives kWidgetRefused here, not the out-of-range code that the mode setters
  // return.
  EXPECT_EQ(kWidgetRefused, bar->GetPartSize(&size, 9));
  EXPECT_EQ(kWidgetRefused, bar->SetPartSize(size, 9));
}

TEST_F(ProgressbarTouchTest, APressOnTheBarIsHandedToTheSlider) {
  WidgetEvent press(0x41, 0x10000, 0x100000, 2, 0, 0, 0, 0);
  (void)bar->OnPanelTouch(&press);
  EXPECT_TRUE(press.IsConsumed());
  // Starts a drag as pointer 3, so the press of pointer 4 below comes from another finger and must
  // be left unconsumed.
  Track(kSliderTrackStart, 0.0f);
  WidgetEvent second(0x41, 0x10000, 0x100000, 4, 0, 0, 0, 0);
  (void)bar->OnPanelTouch(&second);
  EXPECT_FALSE(second.IsConsumed()) << "a second finger while one drags";
}

TEST_F(ProgressbarTouchTest, TheStyleGivesTheSliderItsGlow) {
  StyleProgressbarTouch style;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
  EXPECT_EQ(nullptr, bar->GetDrawObj(kProgressPartSliderGlow));
  // With the id at its default the style creates no glow. Once an id is set, applying the same
  // style again adds it, and from then on the glow is visible only during a drag.
  style.slider_glow_.id_.id = 5;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
  EXPECT_NE(nullptr, bar->GetDrawObj(kProgressPartSliderGlow));
  Track(kSliderTrackStart, 0.0f);
  EXPECT_TRUE(bar->GetDrawObj(kProgressPartSliderGlow)->IsVisible());
  Track(kSliderTrackEnd, 0.0f);
  EXPECT_FALSE(bar->GetDrawObj(kProgressPartSliderGlow)->IsVisible());
}

}  // namespace
}  // namespace qel::widget
