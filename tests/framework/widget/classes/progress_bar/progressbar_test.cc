/*
 * Checks a progress bar by calling its setters and reading back result codes, values, dirty bits,
 * part geometry and label text; nothing is compared as pixels. A direct set stores the value at
 * once and can leave the layout as dirty bits, which ApplyDirty or a frame then works off. The
 * async setters leave the bar's values alone until ApplyPending or a frame takes over what was
 * queued, and a direct set of a value made in between cancels the queued one. Label text follows
 * the deferred path too and takes its percent pattern from a string hook. Hook and pattern are
 * process-wide, so the fixture resets both after each test.
 */
#include "framework/widget/classes/progress_bar/progressbar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "framework/drawobj/progress/glow_obj.h"
#include "framework/drawobj/progress/progress_signal_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/common/common_string_hook.h"
#include "framework/widget/classes/progress_bar/progress_label.h"
#include "framework/widget/classes/progress_bar/progressbar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::Near;

constexpr int32_t kRange = kWidgetClassOutOfRange;

// A label widget that keeps the last text it was given.
class TextLabel : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  int32_t SetString(const char16_t* t) override {
    text = t;
    ++sets;
    return 0;
  }
  std::u16string text;
  // Counts the calls, so a test can tell a label that was never written from one that was given an
  // empty text.
  int sets = 0;
};

// A global because the hook is a plain function pointer and can carry no state of its own. A test
// may point it at another pattern, and TearDown puts this default back.
const char16_t* g_percent_template = u"%1%%";
const char16_t* PercentHook(const ResourceId& id) {
  return id.id == HashIdFromString(kProgressPercentString) ? g_percent_template : nullptr;
}

// Gives a test a fresh bar of 200 x 20 on the page, in its default range of 0 to 100, so one
// percent is 2 units of width in the geometry tests.
class ProgressbarTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The bar is built on the base fixture's page, so the base set-up has to come first.
    bar = NewForTest<Progressbar>(page, 0);
    (void)bar->SetSize(Vector4(200, 20, 0, 0));
    CommonStrings::SetHook(&PercentHook);
  }
  // Undoes the process-wide changes before the page goes; without the reset, a pattern left by one
  // test would show up in the label texts of the next.
  void TearDown() override {
    CommonStrings::SetHook(nullptr);
    g_percent_template = u"%1%%";
    PageTest::TearDown();
  }
  // Null for a part that has not been made yet: the base and the fore bar exist from the start,
  // the other slots after CreatePart, a style or a mode that needs them.
  DrawObj* Part(uint8_t slot) { return bar->GetDrawObj(slot); }
  // The label is made as a child of the bar and then bound to it. The check is an EXPECT because
  // gtest's ASSERT macros return without a value and so cannot be used in a function that returns
  // one.
  TextLabel* AttachLabel() {
    auto* label = NewForTest<TextLabel>(bar);
    EXPECT_EQ(kWidgetOk, bar->SetLabelWidget(label));
    return label;
  }
  Progressbar* bar = nullptr;
};

// ---- Setters.

enum class Op { kMax, kMin, kValue0, kValue1, kMode, kMaxAsync, kMinAsync, kAnimation };
// One call and the result code it must give. The value is a float for all operations; the bar mode
// is cast back to an integer when the step runs.
struct SetterStep {
  Op op;
  float value;
  int32_t expected;
};

// Replays a list of setter calls on a new bar and then compares the whole state, so a refused call
// is also checked for leaving the maximum, minimum and both values as they were.
TEST_F(ProgressbarTest, SettersClampAndRefuseAsTheirRulesSay) {
  struct Case {
    const char* name;
    std::vector<SetterStep> steps;
    float max, min, v0, v1;
  };
  // NaN compares false with every number, so a range check can let it through or stop it depending
  // on how the comparison is written. The cases pin both outcomes: refused as a maximum or
  // minimum, taken as the minimum when given as a value.
  const float nan = std::nanf("");
  // The four numbers after the steps are maximum, minimum, bar 0 and bar 1. The maximum wins over
  // the minimum: with a minimum of 30 and a value of 50, lowering the maximum to 20 leaves the
  // minimum at 30 but makes the value 20. In mode 1 bar 0 may not pass bar 1: after 80 and 70,
  // setting bar 1 to 50 brings bar 0 down to 50 as well.
  const std::vector<Case> cases = {
      {"a new bar is empty", {}, 100, 0, 0, 0},
      {"values are capped at the maximum", {{Op::kValue0, 150, 0}}, 100, 0, 100, 0},
      {"a value below the minimum is raised to it",
       {{Op::kMin, 30, 0}, {Op::kValue0, 20, 0}},
       100, 30, 30, 0},
      {"bar 1 needs bar mode 1", {{Op::kValue1, 50, kRange}}, 100, 0, 0, 0},
      {"bar 0 is capped at bar 1 in mode 1",
       {{Op::kMode, 1, 0}, {Op::kValue1, 40, 0}, {Op::kValue0, 60, 0}},
       100, 0, 40, 40},
      {"bar 1 pulls bar 0 down",
       {{Op::kMode, 1, 0}, {Op::kValue1, 80, 0}, {Op::kValue0, 70, 0}, {Op::kValue1, 50, 0}},
       100, 0, 50, 50},
      {"a lower maximum below the minimum is allowed: every value is the maximum",
       {{Op::kMin, 30, 0}, {Op::kValue0, 50, 0}, {Op::kMax, 20, 0}},
       20, 30, 20, 0},
      {"a maximum of 0, a negative one and NaN are refused",
       {{Op::kMax, 0, kRange}, {Op::kMax, -5, kRange}, {Op::kMax, nan, kRange}},
       100, 0, 0, 0},
      {"a minimum above the maximum, a negative one and NaN are refused",
       {{Op::kMin, 101, kRange}, {Op::kMin, -1, kRange}, {Op::kMin, nan, kRange}},
       100, 0, 0, 0},
      {"a NaN value is taken as the minimum",
       {{Op::kMin, 10, 0}, {Op::kValue0, 50, 0}, {Op::kValue0, nan, 0}},
       100, 10, 10, 0},
      {"bar modes other than 0 and 1 are refused", {{Op::kMode, 2, kRange}}, 100, 0, 0, 0},
      {"queued maxima must be positive; queued minima are taken unchecked",
       {{Op::kMaxAsync, -1, kRange}, {Op::kMaxAsync, 0, kRange}, {Op::kMinAsync, 500, 0},
        {Op::kMinAsync, -1, kRange}},
       100, 0, 0, 0},
      {"an animation time must be positive", {{Op::kAnimation, 0, kRange}}, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A bar of its own for the case, because a minimum, bar mode or queued value left from the
    // case before would change the clamping.
    Progressbar* b = NewForTest<Progressbar>(page, 0);
    for (const SetterStep& s : c.steps) {
      int32_t result = 0;
      switch (s.op) {
        // The value is a float, so this picks the float form of SetMax, as the next line does for
        // SetMin. The integer forms have their own test.
        case Op::kMax: result = b->SetMax(s.value); break;
        case Op::kMin: result = b->SetMin(s.value); break;
        case Op::kValue0: result = b->SetValue(0, 0, s.value); break;
        case Op::kValue1: result = b->SetValue(0, 1, s.value); break;
        case Op::kMode: result = b->SetBarMode(static_cast<int32_t>(s.value)); break;
        case Op::kMaxAsync: result = b->SetMaxAsync(s.value); break;
        case Op::kMinAsync: result = b->SetMinAsync(s.value); break;
        case Op::kAnimation: result = b->SetAnimation(0, s.value); break;
      }
      EXPECT_EQ(s.expected, result);
    }
    b->ApplyPending();  // the queued minimum of 500 is refused here
    EXPECT_FLOAT_EQ(c.max, b->GetMax());
    EXPECT_FLOAT_EQ(c.min, b->GetMin());
    EXPECT_FLOAT_EQ(c.v0, b->GetValue(0));
    EXPECT_FLOAT_EQ(c.v1, b->GetValue(1));
    b->Destroy();
  }
}

// Integer literals choose the integer overloads here, which must keep the same rules as the float
// ones: 0 is refused as a maximum and leaves the default of 100.
TEST_F(ProgressbarTest, IntegerFormsAndGetters) {
  EXPECT_EQ(kRange, bar->SetMax(0));
  EXPECT_FLOAT_EQ(100.0f, bar->GetMax());
  EXPECT_EQ(kWidgetOk, bar->SetMax(1000));
  EXPECT_FLOAT_EQ(1000.0f, bar->GetMax());
  EXPECT_EQ(kWidgetOk, bar->SetMin(10));
  EXPECT_FLOAT_EQ(10.0f, bar->GetMin());
  // Flag 0x101 passes 1: the bar is left to the next frame.
  EXPECT_EQ(kWidgetOk, bar->SetValueInt(500, 0x101, 0));
  // The value is already stored although the layout has not been done, so a getter can be ahead of
  // what the parts show until the next frame.
  EXPECT_FLOAT_EQ(500.0f, bar->GetValue(0));
  EXPECT_NE(0u, bar->dirty() & kProgressDirtyBar0);
  EXPECT_EQ(kWidgetOk, bar->SetValueInt(600, 0x100, 0));
  EXPECT_EQ(0u, bar->dirty() & kProgressDirtyBar0) << "low byte 0: laid out at once";
  EXPECT_EQ(kRange, bar->SetValueInt(1, 0, 1));
  // Index 2 is past the two bars. GetValue returns a plain float and no result code, so a bad
  // index shows up as this large number, far outside the bar's range.
  EXPECT_FLOAT_EQ(2158952704.0f, bar->GetValue(2));
  EXPECT_EQ(kWidgetOk, bar->SetLabelMargin(-3.0f));
  EXPECT_FLOAT_EQ(-3.0f, bar->GetLabelMargin());
  // Label modes run from 0 to 3 and label positions from 0 to 9, so 4 and 10 are the first numbers
  // refused.
  EXPECT_EQ(kRange, bar->SetLabelMode(4));
  EXPECT_EQ(kRange, bar->SetLabelPosMode(10));
  EXPECT_EQ(kWidgetOk, bar->SetLabelPosMode(9));
  EXPECT_EQ(9, bar->GetLabelPosMode());
  EXPECT_EQ(kRange, bar->SetLabelWidget(nullptr));
}

TEST_F(ProgressbarTest, SettingTheCurrentValueChangesNothing) {
  ASSERT_EQ(kWidgetOk, bar->SetValue(0, 0, 40));
  // Clears the bits left by the first set, so that a bit seen below must come from the repeated
  // call.
  bar->ApplyDirty();
  EXPECT_EQ(0u, bar->dirty());
  EXPECT_EQ(kWidgetOk, bar->SetValue(1, 0, 40));
  EXPECT_EQ(0u, bar->dirty()) << "nothing to redo";
  EXPECT_EQ(kWidgetOk, bar->SetValueNow(1, 0, 40));
  EXPECT_NE(0u, bar->dirty() & kProgressDirtyBar0) << "the core setter always lays out again";
}

// ---- Queued values.

TEST_F(ProgressbarTest, QueuedValuesFromFourThreadsLandInTheNextFrame) {
  // The maximum goes up first, because the threads queue values up to 999 and the default maximum
  // of 100 would clamp them, making the winners impossible to tell apart.
  ASSERT_EQ(kWidgetOk, bar->SetMax(1000.0f));
  std::vector<std::thread> threads;
  // Four threads add to this count, so it has to be atomic.
  std::atomic<int> refused{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t, &refused] {
      for (int i = 0; i < 250; ++i) {
        // Thread t queues t * 250 up to t * 250 + 249, so the last stores are 249, 499, 749 and
        // 999. A later store replaces an earlier one, and one value is left for the frame.
        if (bar->SetValueAsync(0, 0, static_cast<float>(t * 250 + i)) != 0) ++refused;
      }
    });
  }
  // With the workers joined, the getter and the frame below run with no writer left, so the result
  // cannot change between the checks.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, refused.load());
  EXPECT_FLOAT_EQ(0.0f, bar->GetValue(0)) << "nothing applied before the frame";
  frames->Run();
  const float v = bar->GetValue(0);
  // The last store of one of the threads won.
  EXPECT_TRUE(v == 249.0f || v == 499.0f || v == 749.0f || v == 999.0f) << v;
}

TEST_F(ProgressbarTest, QueuedSpecialValues) {
  // In the two direct fields a negative number means that the step is skipped, while in the queued
  // field -1 is real input.
  struct Case {
    const char* name;
    float direct_before;   // < 0: none
    float queued;
    float direct_after;    // < 0: none
    float expected;
  };
  // The cases share one bar and their order counts. The first leaves 0, the second sets 50 and
  // keeps it, and the third starts from that 50, queues 80, sets 30 directly and must still read
  // 30 after the frame.
  const Case kCases[] = {
      {"a queued 0 is applied", 50, 0, -1, 0},
      {"a queued -1 is dropped", 50, -1, -1, 50},
      {"a direct set cancels an older queued value", -1, 80, 30, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.direct_before >= 0) {
      ASSERT_EQ(kWidgetOk, bar->SetValue(0, 0, c.direct_before));
    }
    ASSERT_EQ(kWidgetOk, bar->SetValueAsync(0, 0, c.queued));
    if (c.direct_after >= 0) {
      ASSERT_EQ(kWidgetOk, bar->SetValue(0, 0, c.direct_after));
    }
    frames->Run();
    EXPECT_FLOAT_EQ(c.expected, bar->GetValue(0));
  }
  // Both limits are queued for the same frame. A minimum of 40 fits under the old maximum of 100
  // and the new one of 400, so the outcome does not depend on which is applied first.
  EXPECT_EQ(kWidgetOk, bar->SetMaxAsync(400.0f));
  EXPECT_EQ(kWidgetOk, bar->SetMinAsync(40.0f));
  frames->Run();
  EXPECT_FLOAT_EQ(400.0f, bar->GetMax());
  EXPECT_FLOAT_EQ(40.0f, bar->GetMin());
  // A bar that the mode does not allow, or an index past the two bars, is refused when it is
  // queued and does not wait for the frame to fail.
  EXPECT_EQ(kRange, bar->SetValueAsync(0, 1, 5.0f)) << "bar 1 in bar mode 0";
  EXPECT_EQ(kRange, bar->SetValueAsync(0, 2, 5.0f));
}

// ---- Geometry.

TEST_F(ProgressbarTest, TheBarRunsFromTheMinimumsPlaceToTheValues) {
  // The x is the centre of the fore part, not its left edge. From 30 to 65 on a 200 wide bar, the
  // left edge is at -100 + 60 = -40 and the width is 35 * 2 = 70, so the centre is at -40 + 35 =
  // -5.
  struct Case {
    const char* name;
    float min, value;
    float width, x;
  };
  // 200 wide: the negative-x edge is at -100.
  const Case kCases[] = {
      {"empty", 0, 0, 0, -100},        {"half", 0, 50, 100, -50},
      {"full", 0, 100, 200, 0},        {"a minimum of 30 starts there", 30, 30, 0, -40},
      {"from 30 to 65", 30, 65, 70, -5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kWidgetOk, bar->SetMin(c.min));
    // Lays the bar out within the call, so size and position can be read without running a frame.
    ASSERT_EQ(kWidgetOk, bar->SetValueNow(0, 0, c.value));
    EXPECT_TRUE(Near(Vector4(c.width, 20, 0, 0), Part(kProgressPartFore)->GetSize()));
    EXPECT_TRUE(Near(Vector4(c.x, 0, 0, 0), Part(kProgressPartFore)->GetPos()));
    ASSERT_EQ(kWidgetOk, bar->SetMin(0.0f));
  }
}

TEST_F(ProgressbarTest, AnAnimatedValueMovesOverTheAnimationTime) {
  ASSERT_EQ(kWidgetOk, bar->SetAnimation(0, 150.0f));
  ASSERT_EQ(kWidgetOk, bar->SetValue(1, 0, 100));
  EXPECT_FLOAT_EQ(0.0f, Part(kProgressPartFore)->GetSize().x) << "left to the next frame";
  frames->Run(5);
  // Partway through, just the bounds are checked; the exact width is checked once the animation
  // time is over.
  const float partway = Part(kProgressPartFore)->GetSize().x;
  EXPECT_GT(partway, 0.0f);
  EXPECT_LT(partway, 200.0f);
  frames->Run(6);  // 150 ms in all
  EXPECT_FLOAT_EQ(200.0f, Part(kProgressPartFore)->GetSize().x);
}

TEST_F(ProgressbarTest, PartsTakeTheirPlacesInTheDrawingOrder) {
  // A new bar holds two parts, the base and the fore bar. The five slots made below bring it to
  // seven.
  EXPECT_EQ(2, bar->draw_objects_.Count());
  // The slots are made in an order that differs from the expected list, which shows that a new
  // part is inserted at its slot's place and not appended.
  for (uint8_t slot : {kProgressPartGlow, kProgressPartBarShadow, kProgressPartSignal,
                       kProgressPartBaseShadow, kProgressPartBack}) {
    bar->CreatePart(slot);
    bar->CreatePart(slot);  // once only
  }
  std::vector<int> order;
  for (const DrawObjEntry& e : bar->draw_objects_) order.push_back(e.SlotId());
  EXPECT_EQ((std::vector<int>{5, 6, 2, 1, 3, 0, 4}), order);
  // The index is a place in the list, not a slot number: by the order above, place 5 holds slot 0,
  // the base.
  EXPECT_NE(0u, bar->draw_objects_[5].flags & 2u) << "only the base takes the widget's size";
  for (int i = 0; i < 7; ++i) {
    if (i != 5) {
      EXPECT_EQ(0u, bar->draw_objects_[i].flags & 2u) << i;
    }
  }
  EXPECT_TRUE(Part(kProgressPartSignal)->IsKindOf(ProgressSignalObj::kTypeName));
  EXPECT_FALSE(Part(kProgressPartBack)->IsVisible()) << "bar mode 0";
  EXPECT_FALSE(Part(kProgressPartGlow)->IsVisible()) << "the glow flag is clear";
  // Slots end at 6, so 7 is the first bad one. The accessors report it in different ways: a null
  // pointer, an error code and -1.
  EXPECT_EQ(nullptr, bar->GetDrawObj(7));
  EXPECT_EQ(static_cast<int32_t>(0x80AF4101), bar->SetDrawObjSurface(nullptr, 7, 0));
  Vector4 colour;
  EXPECT_EQ(-1, bar->GetPartColor(&colour, 7));
  EXPECT_EQ(0, bar->SetPartColor(Vector4(1, 0, 0.5f, 1), kProgressPartBase));
  EXPECT_EQ(0, bar->GetPartColor(&colour, kProgressPartBase));
  // The colour is kept in 8 bits a channel and cut off, not rounded: 0.5 * 255 = 127.5 is stored
  // as 127. The tolerance is small enough to tell 127 from 128.
  EXPECT_TRUE(Near(Vector4(1, 0, 127.0f / 255.0f, 1), colour, 1e-5f));
}

TEST_F(ProgressbarTest, CompanionsFollowBarZero) {
  bar->shadow_offset_ = Vector4(2, -3, 0, 0);
  bar->shadow_margin_ = Vector4(4, 6, 0, 0);
  for (uint8_t slot : {kProgressPartSignal, kProgressPartGlow, kProgressPartBaseShadow,
                       kProgressPartBarShadow}) {
    bar->CreatePart(slot);
  }
  // The glow needs its size before the bar is laid out, because its intensity is measured against
  // its own width: a 20 wide bar and a 40 wide glow give 0.5.
  Part(kProgressPartGlow)->SetSize(Vector4(40, 40, 0, 0));
  Part(kProgressPartGlow)->Validate();
  // The fore bar runs from -100 to -80. Its shadow is moved by the offset, -90 + 2 = -88, and
  // grown by the margin to 20 + 4 by 20 + 6. The signal shares the bar's centre at -90, and the
  // glow sits at its moving end, -80.
  ASSERT_EQ(kWidgetOk, bar->SetValueNow(0, 0, 10));  // 20 wide at -90
  EXPECT_TRUE(Near(Vector4(-88, -3, 0, 0), Part(kProgressPartBarShadow)->GetPos()));
  EXPECT_TRUE(Near(Vector4(24, 26, 0, 0), Part(kProgressPartBarShadow)->GetSize()));
  EXPECT_TRUE(Near(Vector4(-90, 0, 0, 0), Part(kProgressPartSignal)->GetPos()));
  EXPECT_TRUE(Near(Vector4(-80, 0, 0, 0), Part(kProgressPartGlow)->GetPos()));
  // The signal fades in over the first fifth (40) of the width, the glow
  // over its own width.
  EXPECT_FLOAT_EQ(0.5f, static_cast<GlowObj*>(Part(kProgressPartSignal))->intensity);
  EXPECT_FLOAT_EQ(0.5f, static_cast<GlowObj*>(Part(kProgressPartGlow))->intensity);
  // The base shadow is measured from the whole widget and not from the value: 200 + 4 by 20 + 6,
  // shifted by the offset.
  bar->LayoutBaseShadow();
  EXPECT_TRUE(Near(Vector4(2, -3, 0, 0), Part(kProgressPartBaseShadow)->GetPos()));
  EXPECT_TRUE(Near(Vector4(204, 26, 0, 0), Part(kProgressPartBaseShadow)->GetSize()));
}

TEST_F(ProgressbarTest, TheGlowFlaresOnlyAtExactlyFullAndAfterTheMove) {
  bar->CreatePart(kProgressPartGlow);
  Part(kProgressPartGlow)->SetSize(Vector4(10, 10, 0, 0));
  Part(kProgressPartGlow)->Validate();
  auto glow = [&]() { return static_cast<GlowObj*>(Part(kProgressPartGlow))->intensity; };
  // 99.9 is a width of 199.8, close to full, and must still start no flare.
  ASSERT_EQ(kWidgetOk, bar->SetValueNow(0, 0, 99.9f));
  EXPECT_EQ(nullptr, bar->FindAnimation(kProgressFlareKey)) << "not quite full";
  ASSERT_EQ(kWidgetOk, bar->SetValueNow(0, 0, 100));
  ASSERT_NE(nullptr, bar->FindAnimation(kProgressFlareKey));
  frames->Run(12);
  EXPECT_GT(glow(), 0.2f);
  EXPECT_LT(glow(), 1.0f);
  frames->Run(13);  // 400 ms in all
  EXPECT_FLOAT_EQ(0.0f, glow());

  // Animated: the flare waits for the animation time first.
  ASSERT_EQ(kWidgetOk, bar->SetValueNow(0, 0, 0));
  // The bar was put back to 0 first, so that the set to 100 below is a change; a direct set of the
  // current value is ignored and would start no flare.
  ASSERT_EQ(kWidgetOk, bar->SetAnimation(0, 500.0f));
  ASSERT_EQ(kWidgetOk, bar->SetValue(1, 0, 100));
  frames->Run(25);  // the bar is still moving; the flare waits
  // The glow is 10 wide and the bar has grown well past that, so the glow stands at full
  // intensity; a flare that had begun would already have lowered it.
  EXPECT_FLOAT_EQ(1.0f, glow());
  // The 500 ms of movement and the 400 ms of fading both have to fit into the 79 frames run since
  // the value was set (25 + 30 + 24).
  frames->Run(30);
  frames->Run(24);
  EXPECT_FLOAT_EQ(0.0f, glow());
}

TEST_F(ProgressbarTest, TheSignalRunsOnAnEndlessTimer) {
  bar->CreatePart(kProgressPartSignal);
  EXPECT_FALSE(Part(kProgressPartSignal)->IsVisible());
  bar->SetSignalAnim(true);
  EXPECT_TRUE(Part(kProgressPartSignal)->IsVisible());
  AnimationEntry* run = bar->FindAnimation(kProgressSignalKey);
  ASSERT_NE(nullptr, run);
  frames->Run(100);  // several periods of 300 ms
  // The entry is looked up by its key again: a timer that ended after one period would have been
  // gone long before this point.
  EXPECT_NE(nullptr, bar->FindAnimation(kProgressSignalKey)) << "still running";
  bar->SetSignalAnim(false);
  EXPECT_FALSE(Part(kProgressPartSignal)->IsVisible());
  // Switching off hides the part at once, but the timer's entry is expected to be gone only after
  // a frame has run.
  frames->Run();
  EXPECT_EQ(nullptr, bar->FindAnimation(kProgressSignalKey));
}

// ---- Labels.

TEST_F(ProgressbarTest, LabelTextsByMode) {
  struct Case {
    const char* name;
    const char16_t* pattern;
    int32_t mode;
    float max, value;
    std::u16string text;
  };
  // The percentage is cut off, so 999 of 1000 is 99. Step mode counts from 1: a value of 4 gives 4
  // + 1 = 5, and 0.5 of 5.9 gives 0 + 1 over 5. In a pattern, %1 is the number and %% a sign; %x
  // vanishes with both its characters.
  const Case kCases[] = {
      {"percent, truncated", u"%1%%", 0, 1000, 999, u"99%"},
      {"the escaped sign before the number", u"%%%1", 0, 1000, 999, u"%99"},
      {"an unknown escape is dropped", u"a%xb%1", 0, 100, 42, u"ab42"},
      {"a sign at the end ends the text", u"%1 %", 0, 100, 7, u"7 "},
      {"count", u"", 1, 1000, 999.7f, u"999/1000"},
      {"step", u"", 3, 5, 4, u"5/5"},
      {"step of a fraction", u"", 3, 5.9f, 0.5f, u"1/5"},
      {"a huge count is clamped", u"", 1, 3e9f, 3e9f, u"2147483647/2147483647"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Progressbar* b = NewForTest<Progressbar>(page, 0);
    auto* label = NewForTest<TextLabel>(b);
    ASSERT_EQ(kWidgetOk, b->SetLabelWidget(label));
    // The pattern has to be in place before ApplyDirty, where the text is built.
    g_percent_template = c.pattern;
    // The maximum comes before the value, which would otherwise be clamped to 100.
    ASSERT_EQ(kWidgetOk, b->SetMax(c.max));
    ASSERT_EQ(kWidgetOk, b->SetLabelMode(c.mode));
    ASSERT_EQ(kWidgetOk, b->SetValue(0, 0, c.value));
    b->ApplyDirty();
    EXPECT_EQ(c.text, label->text);
    b->Destroy();
  }
}

TEST_F(ProgressbarTest, NoLabelTextBeforeALabelAndAFrame) {
  ASSERT_EQ(kWidgetOk, bar->SetValue(0, 0, 30));
  frames->Run();
  // The value was laid out before the label arrived, so the text in the next frame is due to the
  // attaching itself; no further value is set.
  TextLabel* label = AttachLabel();
  EXPECT_EQ(0, label->sets);
  frames->Run();
  EXPECT_EQ(u"30%", label->text);
}

TEST_F(ProgressbarTest, StepModeHidesTheLabelForAMaximumOfOneAndShowsItAgain) {
  TextLabel* label = AttachLabel();
  ASSERT_EQ(kWidgetOk, bar->SetLabelMode(3));
  ASSERT_EQ(kWidgetOk, bar->SetMax(1));
  bar->ApplyDirty();
  EXPECT_EQ(0, label->sets) << "the text is left alone";
  // Hiding works through the show ratio and leaves the label attached, so a larger maximum can
  // bring it back. The bar is still at 0, which step mode then writes as 1 of 3.
  EXPECT_FLOAT_EQ(0.0f, label->show_ratio_);
  ASSERT_EQ(kWidgetOk, bar->SetMax(3));
  bar->ApplyDirty();
  EXPECT_FLOAT_EQ(1.0f, label->show_ratio_);
  EXPECT_EQ(u"1/3", label->text);
}

TEST_F(ProgressbarTest, CustomModeAsksTheApplication) {
  TextLabel* label = AttachLabel();
  CallbackRecorder recorder;
  recorder.Watch(bar, {kProgressCustomLabelCallback});
  ASSERT_EQ(kWidgetOk, bar->SetLabelMode(2));
  // In custom mode the bar writes no text and raises a callback instead, which is counted after
  // the drain below.
  bar->ApplyDirty();
  (void)frames->Drain();
  EXPECT_EQ(1, recorder.Count(kProgressCustomLabelCallback));
  EXPECT_EQ(0, label->sets);
}

TEST_F(ProgressbarTest, LabelPositionsAroundTheBar) {
  // Beside the bar the margin is added to half the width, 100 + 5 = 105; above and below it is
  // added to half the height, 10 + 5 = 15. At the corners x stays at 100 and the margin counts in
  // y alone. The x alignment swaps there: 2 for the label at -105, but 1 for those at -100.
  struct Case {
    int32_t mode;
    Vector4 position;
    uint32_t ax, ay;
  };
  // 200 x 20, margin 5 (a position's fourth component is 1).
  const Case kCases[] = {
      {0, {0, 0, 0, 1}, 0, 0},     {1, {-105, 0, 0, 1}, 2, 0}, {2, {105, 0, 0, 1}, 1, 0},
      {3, {0, 15, 0, 1}, 0, 1},    {4, {0, -15, 0, 1}, 0, 2},  {5, {-100, 15, 0, 1}, 1, 1},
      {6, {-100, -15, 0, 1}, 1, 2}, {7, {100, 15, 0, 1}, 2, 1}, {8, {100, -15, 0, 1}, 2, 2},
  };
  TextLabel* label = AttachLabel();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(kWidgetOk, bar->SetLabelPosMode(c.mode));
    bar->UpdateLabelPosition();
    EXPECT_TRUE(Near(c.position, label->GetPosition(0)));
    EXPECT_EQ(c.ax, label->AlignMode(0));
    EXPECT_EQ(c.ay, label->AlignMode(1));
  }
  // A position of the label's own, unlike any that the modes above give, so that a move by mode 9
  // would show.
  ASSERT_EQ(kWidgetOk, label->SetPosition(Vector4(1, 2, 0, 1)));
  ASSERT_EQ(kWidgetOk, bar->SetLabelPosMode(9));
  bar->UpdateLabelPosition();
  EXPECT_TRUE(Near(Vector4(1, 2, 0, 1), label->GetPosition(0))) << "mode 9 leaves it";
}

TEST(ProgressLabelTest, TruncationClampsIntoTheIntegerRange) {
  struct Case {
    float value;
    int32_t expected;
  };
  // 2147483648 is one more than INT32_MAX, and converting it straight to int32_t is undefined in
  // C++, as it is for NaN and infinity. Hence the clamping, with 0 for NaN.
  const Case kCases[] = {{99.9f, 99},           {-99.9f, -99},
                         {2147483648.0f, INT32_MAX}, {-3e10f, INT32_MIN},
                         {std::nanf(""), 0},    {INFINITY, INT32_MAX}};
  for (const Case& c : kCases) EXPECT_EQ(c.expected, TruncateToInt32(c.value)) << c.value;
}

TEST(ProgressLabelTest, TheTemplateEndsAtItsCountOrAZeroUnit) {
  // With a count of 5, the zero at index 3 ends the text before the b. With a count of 2, what is
  // left is "a%", and the lone sign at the end is dropped.
  const char16_t units[] = {u'a', u'%', u'1', 0, u'b'};
  EXPECT_EQ(u"a-5", std::u16string(ExpandPercentTemplate(units, 5, -5).Data()));
  EXPECT_EQ(u"a", std::u16string(ExpandPercentTemplate(units, 2, -5).Data()));
  EXPECT_EQ(u"", std::u16string(ExpandPercentTemplate(nullptr, 3, 1).Data()));
}

// ---- Records.

TEST_F(ProgressbarTest, TheAttributeRecordAppliesInItsOrderAndReadsBack) {
  // The record names its label by id, so the child with that id has to exist before Apply.
  auto* label = NewForTest<TextLabel>(bar);
  label->id_ = ResourceId("pct");
  ProgressbarBaseResource record;
  // Binding fills the record from the widget, as the second record below shows, so fields set
  // before this call would be overwritten.
  ASSERT_EQ(kWidgetOk, record.BindWidget(bar));
  record.bar_mode_ = 1;
  record.label_mode_ = 1;
  record.label_pos_mode_ = 4;
  record.label_margin_ = 8.0f;
  record.signal_anim_ = 1;
  record.label_ = ResourceId("pct");
  EXPECT_EQ(kWidgetOk, record.Apply());
  EXPECT_EQ(1, bar->GetBarMode());
  // The test never makes the back part itself; applying bar mode 1 creates it and shows it.
  EXPECT_NE(nullptr, Part(kProgressPartBack));
  EXPECT_TRUE(Part(kProgressPartBack)->IsVisible());
  EXPECT_EQ(label, bar->GetLabelWidget());
  EXPECT_TRUE(bar->signal_on());
  ProgressbarBaseResource back;
  ASSERT_EQ(kWidgetOk, back.BindWidget(bar));
  // IsBound gives a result code and not a bool, so success is kWidgetOk.
  EXPECT_EQ(kWidgetOk, back.IsBound());
  EXPECT_EQ(1, back.bar_mode_);
  EXPECT_EQ(1, back.label_mode_);
  EXPECT_EQ(4, back.label_pos_mode_);
  EXPECT_FLOAT_EQ(8.0f, back.label_margin_);
  EXPECT_EQ(1, back.signal_anim_);
}

TEST_F(ProgressbarTest, TheStyleMakesTheDefinedPartsAndSetsTheMotion) {
  StyleProgressbar style;
  // A non-zero id marks a part as defined. The signal and the back part keep their default ids,
  // and applying the style makes no object for them.
  style.parts_[kProgressPartGlow].id_.id = 1;
  style.parts_[kProgressPartBarShadow].id_.id = 2;
  style.anim_time_ = 250.0f;
  style.anim_func_ = 0x15;
  style.shadow_offset_[0] = 3.0f;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
  EXPECT_NE(nullptr, Part(kProgressPartGlow));
  EXPECT_TRUE(Part(kProgressPartGlow)->IsVisible());
  EXPECT_NE(nullptr, Part(kProgressPartBarShadow));
  EXPECT_TRUE(Part(kProgressPartBarShadow)->IsVisible());
  EXPECT_EQ(nullptr, Part(kProgressPartSignal));
  EXPECT_EQ(nullptr, Part(kProgressPartBack));
  EXPECT_TRUE(bar->glow_on());
  EXPECT_TRUE(bar->shadow_on());
  EXPECT_FLOAT_EQ(250.0f, bar->animation_time());
  EXPECT_EQ(0x15, bar->animation_curve());
  StyleProgressbar back;
  EXPECT_EQ(kWidgetOk, back.ReadFromWidget(bar));
  EXPECT_FLOAT_EQ(250.0f, back.anim_time_);
  EXPECT_FLOAT_EQ(3.0f, back.shadow_offset_[0]);
}

TEST_F(ProgressbarTest, TheColourReachesTheLabel) {
  TextLabel* label = AttachLabel();
  EXPECT_EQ(kWidgetOk, bar->ApplyColor(Vector4(1, 0, 0, 1)));
  // The label takes the bar's colour in packed form, so both can be compared exactly.
  EXPECT_EQ(bar->packed_colour_, label->packed_colour_);
}

}  // namespace
}  // namespace qel::widget
