// The touch scroll bar driven event by event: track touches whose touch
// records the test fills as the hit test would, and the slider's tracking
// callbacks raised as the slider's tracking raises them.
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/event_handler.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::SoundRecorder;

constexpr uint32_t kPanelDown = 0x41;
constexpr uint32_t kPanelUp = 0x42;
constexpr uint32_t kPanelHold = 0x43;
constexpr uint32_t kPanelLeft = 0x45;

class ScrollbarTouchTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    bar = MakeBar(0);
  }
  // A bar 8 x 200 (or 200 x 8) over content 1000 with view 100 at 0.
  ScrollbarTouch* MakeBar(int32_t type) {
    auto* b = NewForTest<ScrollbarTouch>(page, 0);
    EXPECT_EQ(0, b->SetScrollType(type));
    EXPECT_EQ(0, b->SetSize(type == 0 ? Vector4(8, 200, 0, 0) : Vector4(200, 8, 0, 0)));
    EXPECT_EQ(0, b->SetContentLength(1000.0f));
    EXPECT_EQ(0, b->SetViewLength(100.0f));
    sounds.Install(environment.get(), b, 0);
    callbacks.Watch(b, {kBarDraggedCallback, kBarDragBeginCallback, kBarDragEndCallback,
                        kBarPageDirectionCallback});
    return b;
  }
  // A panel touch of the finger at (x, y) in the bar's space, the touch
  // record naming `target` (the bar unless given).
  bool Touch(uint32_t code, int32_t finger, float x, float y, WidgetBase* target = nullptr) {
    HitRecord& hit = environment->current_hit(0, finger);
    hit.widget = target != nullptr ? target : bar;
    hit.framePoint = Vector4(x, y, 0, 1);
    WidgetEvent event(code, 0x10000, 0x100000, static_cast<uint32_t>(finger), 0, 0, 0, 0);
    (void)bar->OnPanelTouch(&event);
    (void)frames->Drain();  // the deferred callbacks
    return event.IsConsumed();
  }
  void SliderGesture(uint32_t gesture, int32_t finger) {
    WidgetEvent event(kEventGesture, 0x10000, 0x100000,
                      static_cast<uint32_t>(finger) | gesture << 8, 0, 0, 0, 0);
    (void)bar->slider()->FireCallback(GestureCallbackId(gesture), &event);
    (void)frames->Drain();
  }
  DrawObj* Part(int32_t part) { return bar->GetDrawObj(static_cast<uint8_t>(part)); }

  ScrollbarTouch* bar = nullptr;
  SoundRecorder sounds;
  CallbackRecorder callbacks;
};

TEST_F(ScrollbarTouchTest, APressBelowTheSliderPagesAtOnceAndHoldingRepeats) {
  bar->CreateBaseGlow();
  ASSERT_TRUE(Touch(kPanelDown, 0, 0, -50));
  EXPECT_FLOAT_EQ(80.0f, bar->GetScrollPosition());
  EXPECT_EQ(std::vector<int32_t>{kBarSoundPageScroll}, sounds.played);
  EXPECT_EQ(std::vector<int32_t>{kBarDraggedCallback}, callbacks.ids);
  EXPECT_EQ(0, bar->base_pointer());
  ASSERT_NE(nullptr, Part(kBarPartBaseGlow));
  EXPECT_TRUE(Part(kBarPartBaseGlow)->IsVisible());
  EXPECT_FLOAT_EQ(-50.0f, Part(kBarPartBaseGlow)->GetPos().y);  // at the finger, along the bar
  EXPECT_FLOAT_EQ(0.0f, Part(kBarPartBaseGlow)->GetPos().x);
  // A hold event a frame: the 18th finds 300 ms, then every second one
  // (back to 295 ms after each step).
  std::vector<int> paged_at;
  sounds.played.clear();
  for (int i = 1; i <= 24; ++i) {
    const float before = bar->GetScrollPosition();
    EXPECT_TRUE(Touch(kPanelHold, 0, 0, -95));
    if (bar->GetScrollPosition() != before) paged_at.push_back(i);
  }
  EXPECT_EQ((std::vector<int>{18, 20, 22, 24}), paged_at);
  EXPECT_EQ(std::vector<int32_t>(4, kBarSoundPageScrollRepeat), sounds.played);
  EXPECT_FLOAT_EQ(400.0f, bar->GetScrollPosition());
  EXPECT_FLOAT_EQ(295.0f, bar->repeat_time());
  // Leaving the bar turns the glow off and keeps the pointer; the release
  // lets it go.
  EXPECT_TRUE(Touch(kPanelLeft, 0, 0, -95));
  EXPECT_FALSE(Part(kBarPartBaseGlow)->IsVisible());
  EXPECT_EQ(0, bar->base_pointer());
  EXPECT_TRUE(Touch(kPanelUp, 0, 0, -95));
  EXPECT_EQ(-1, bar->base_pointer());
  EXPECT_FALSE(Touch(kPanelHold, 0, 0, -95));  // no pointer: left alone
}

TEST_F(ScrollbarTouchTest, PagingFollowsTheModeTheSideAndTheSlider) {
  struct Case {
    const char* name;
    int32_t type;
    int32_t mode;
    float start;
    float x, y;  // the press, in the bar's space
    float position;
    std::vector<int32_t> ids;
    std::vector<int32_t> params;
    std::vector<int32_t> played;
    bool consumed;
  };
  const std::vector<Case> kCases = {
      {"above the slider pages back", 0, 1, 500, 0, 95, 420, {kBarDraggedCallback}, {0}, {2}, true},
      {"on the slider nothing", 0, 1, 0, 0, 95, 0, {}, {}, {}, true},
      {"near the end the step is clamped", 0, 1, 850, 0, -98, 900, {kBarDraggedCallback}, {0}, {2},
       true},
      // The finger slid past the end of the bar while it holds the track.
      {"at the end nothing changes", 0, 1, 900, 0, -120, 900, {}, {}, {2}, true},
      {"mode 2 reports towards the end", 0, 2, 0, 0, -50, 0, {kBarPageDirectionCallback}, {1},
       {2}, true},
      {"mode 2 reports towards the start", 0, 2, 500, 0, 95, 500, {kBarPageDirectionCallback},
       {-1}, {2}, true},
      {"mode 0 swallows the touch", 0, 0, 0, 0, -50, 0, {}, {}, {}, true},
      {"right of a horizontal slider", 1, 1, 0, 50, 0, 80, {kBarDraggedCallback}, {0}, {2}, true},
      {"left of a horizontal slider", 1, 1, 500, -95, 0, 420, {kBarDraggedCallback}, {0}, {2},
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bar->Destroy();
    bar = MakeBar(c.type);
    ASSERT_EQ(0, bar->SetPageScrollMode(c.mode));
    ASSERT_EQ(0, bar->SetScrollPosition(c.start, false));
    bar->CreateBaseGlow();
    sounds.played.clear();
    callbacks.Clear();
    EXPECT_EQ(c.consumed, Touch(kPanelDown, 0, c.x, c.y));
    EXPECT_FLOAT_EQ(c.position, bar->GetScrollPosition());
    EXPECT_EQ(c.ids, callbacks.ids);
    EXPECT_EQ(c.params, callbacks.params);
    EXPECT_EQ(c.played, sounds.played);
  }
  // On the slider the glow stays off.
  bar->Destroy();
  bar = MakeBar(0);
  bar->CreateBaseGlow();
  ASSERT_TRUE(Touch(kPanelDown, 0, 0, 95));
  EXPECT_FALSE(Part(kBarPartBaseGlow)->IsVisible());
}

TEST_F(ScrollbarTouchTest, OtherFingersAndOtherTargetsAreLeftAlone) {
  ASSERT_TRUE(Touch(kPanelDown, 0, 0, -50));
  ASSERT_FLOAT_EQ(80.0f, bar->GetScrollPosition());
  // A second finger on the track while the first holds it.
  EXPECT_FALSE(Touch(kPanelDown, 1, 0, -95));
  EXPECT_FALSE(Touch(kPanelUp, 1, 0, -95));
  EXPECT_EQ(0, bar->base_pointer());
  EXPECT_FLOAT_EQ(80.0f, bar->GetScrollPosition());
  EXPECT_TRUE(Touch(kPanelUp, 0, 0, -95));
  // A press whose touch record names another widget (the slider, say) is
  // left to it: no page, no base pointer, not consumed.
  EXPECT_FALSE(Touch(kPanelDown, 2, 0, -95, bar->slider()));
  EXPECT_FALSE(Touch(kPanelDown, 2, 0, -95, page));
  EXPECT_EQ(-1, bar->base_pointer());
  EXPECT_FLOAT_EQ(80.0f, bar->GetScrollPosition());
}

TEST_F(ScrollbarTouchTest, DraggingTheSliderSetsThePositionFromItsPlace) {
  bar->Destroy();
  bar = MakeBar(0);
  ASSERT_EQ(0, bar->SetContentLength(400.0f));  // slider ratio 0.25 on the 200-high bar
  bar->CreateSliderGlow();
  ASSERT_NE(nullptr, Part(kBarPartSliderGlow));
  ScrollbarSlider* s = bar->slider();
  // Tracking along y, the slider's centre within the bar.
  EXPECT_EQ(0x121, s->one_pointer_mode_);
  ASSERT_NE(nullptr, s->one_pointer_limits_);
  EXPECT_FLOAT_EQ(-75.0f, s->one_pointer_limits_->min[1]);
  EXPECT_FLOAT_EQ(75.0f, s->one_pointer_limits_->max[1]);
  EXPECT_FLOAT_EQ(0.0f, s->one_pointer_limits_->min[0]);
  EXPECT_FLOAT_EQ(0.0f, s->one_pointer_limits_->max[0]);
  ASSERT_TRUE(Touch(kPanelDown, 3, 0, -95));  // a held track first
  sounds.played.clear();
  callbacks.Clear();
  SliderGesture(kGestureTrackStart, 2);
  EXPECT_EQ(2, bar->slider_pointer());
  EXPECT_EQ(-1, bar->base_pointer());
  EXPECT_TRUE(Part(kBarPartSliderGlow)->IsVisible());
  // The track ignores every finger while the slider is dragged.
  EXPECT_FALSE(Touch(kPanelDown, 0, 0, -95));
  // Where the tracking puts the slider: its lowest place.
  ASSERT_EQ(0, s->SetPosition(Vector4(0, -75, 0, 0)));
  SliderGesture(kGestureTrackMove, 2);
  EXPECT_FLOAT_EQ(300.0f, bar->GetScrollPosition());  // effective length x 0.75
  ASSERT_EQ(0, s->SetPosition(Vector4(0, 0, 0, 0)));
  SliderGesture(kGestureTrackMove, 2);
  EXPECT_FLOAT_EQ(150.0f, bar->GetScrollPosition());
  SliderGesture(kGestureTrackMove, 2);  // unchanged: no callback
  SliderGesture(kGestureTrackEnd, 2);
  EXPECT_EQ(-1, bar->slider_pointer());
  EXPECT_FALSE(Part(kBarPartSliderGlow)->IsVisible());
  EXPECT_EQ((std::vector<int32_t>{kBarDragBeginCallback, kBarDraggedCallback,
                                  kBarDraggedCallback, kBarDragEndCallback}),
            callbacks.ids);
  EXPECT_EQ(0, callbacks.params.back());
  EXPECT_EQ((std::vector<int32_t>{kBarSoundDragBegin, kBarSoundDragEnd}), sounds.played);
  // A suspended tracking ends the drag too and says so.
  callbacks.Clear();
  SliderGesture(kGestureTrackStart, 1);
  SliderGesture(kGestureTrackSuspended, 1);
  EXPECT_EQ(-1, bar->slider_pointer());
  ASSERT_EQ(kBarDragEndCallback, callbacks.ids.back());
  EXPECT_EQ(1, callbacks.params.back());
  // The track is free again.
  EXPECT_TRUE(Touch(kPanelDown, 0, 0, -95));
}

TEST_F(ScrollbarTouchTest, AHorizontalSliderTracksAlongX) {
  bar->Destroy();
  bar = MakeBar(1);
  ASSERT_EQ(0, bar->SetContentLength(400.0f));
  ScrollbarSlider* s = bar->slider();
  EXPECT_EQ(0x120, s->one_pointer_mode_);
  EXPECT_FLOAT_EQ(-75.0f, s->one_pointer_limits_->min[0]);
  EXPECT_FLOAT_EQ(75.0f, s->one_pointer_limits_->max[0]);
  SliderGesture(kGestureTrackStart, 0);
  ASSERT_EQ(0, s->SetPosition(Vector4(75, 0, 0, 0)));
  SliderGesture(kGestureTrackMove, 0);
  EXPECT_FLOAT_EQ(300.0f, bar->GetScrollPosition());
}

TEST_F(ScrollbarTouchTest, PartsSettingsAndSounds) {
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetPageScrollMode(3));
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetPageScrollMode(-1));
  EXPECT_EQ(kPageScrollSelf, bar->page_scroll_mode());
  EXPECT_EQ(1, bar->IsKindOf(kScrollbarTouchTypeName));
  EXPECT_EQ(1, bar->IsKindOf(kScrollbarTypeName));
  EXPECT_EQ(0xFu, bar->sound_mask_ & 0xFFFFFF);
  EXPECT_EQ(0xFBF0u, bar->accepted_mask_ & 0xFBF0u);
  EXPECT_EQ(0x10C0u, bar->slider()->accepted_mask_ & 0x10E0u);
  // The base glow: the bar's own, not sized with it, zeros without it.
  Vector4 none = bar->GetBaseGlowSize();
  EXPECT_FLOAT_EQ(0.0f, none.x);
  uint8_t slot = 0;
  EXPECT_EQ(bar, bar->ResolvePart(kBarPartBaseGlow, &slot));
  EXPECT_EQ(kBarPartBaseGlow, slot);
  bar->SetBaseGlowSize(Vector4(12, 30, 0, 0));
  EXPECT_FLOAT_EQ(30.0f, bar->GetBaseGlowSize().y);
  EXPECT_FALSE(Part(kBarPartBaseGlow)->IsVisible());
  (void)bar->SetSize(Vector4(8, 300, 0, 0));
  EXPECT_FLOAT_EQ(30.0f, bar->GetBaseGlowSize().y);
  // Own sound entries: only indexes 0..3, replacing.
  SoundEntry entry;
  entry.values[0] = 500;
  bar->SetSoundEntry(2, entry);
  entry.values[0] = 600;
  bar->SetSoundEntry(2, entry);
  bar->SetSoundEntry(4, entry);
  EXPECT_EQ(1, bar->sound_entries().Count());
  ASSERT_NE(nullptr, bar->FindSoundIndex(2));
  EXPECT_EQ(600u, bar->FindSoundIndex(2)->values[0]);
  ASSERT_NE(nullptr, bar->FindSoundIndex(3));  // the sound table's
  EXPECT_EQ(103u, bar->FindSoundIndex(3)->values[0]);
}

// ---- Records.

TEST_F(ScrollbarTouchTest, TheRecordsCarryTheModeTheBaseGlowAndTheFourSounds) {
  ScrollbarTouchBaseResource record;
  EXPECT_EQ(1, record.page_scroll_);
  ASSERT_EQ(kWidgetOk, record.BindWidget(bar));
  record.page_scroll_ = 2;
  record.scroll_type_ = 1;
  EXPECT_EQ(kWidgetOk, record.Apply());
  EXPECT_EQ(2, bar->page_scroll_mode());
  EXPECT_EQ(1, bar->scroll_type());
  ScrollbarTouchBaseResource back;
  ASSERT_EQ(kWidgetOk, back.BindWidget(bar));
  EXPECT_EQ(kWidgetOk, back.IsBound());
  EXPECT_EQ(2, back.page_scroll_);
  EXPECT_STREQ("scrollbar_touch_base", back.GetTypeName());

  StyleScrollbarTouch style;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
  EXPECT_EQ(nullptr, Part(kBarPartBaseGlow));
  style.base_glow_.id_.id = 7;
  style.parts_[kBarPartSliderGlow].id_.id = 8;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
  EXPECT_NE(nullptr, Part(kBarPartBaseGlow));
  EXPECT_NE(nullptr, Part(kBarPartSliderGlow));
  EXPECT_FALSE(Part(kBarPartSliderGlow)->IsVisible());
  ASSERT_EQ(5, style.draw_obj_records_.Count());
  EXPECT_STREQ("base_glow_obj", style.draw_obj_records_[4]->name_);

  SoundScrollbarTouch table;
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (const SoundEntry& e : table.entries_) entries.emplace_back(e.name, e.soundIndex);
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"drag_begin", 0}, {"drag_end", 1}, {"page_scroll", 2}, {"page_scroll_repeat", 3}};
  EXPECT_EQ(expected, entries);
  EXPECT_STREQ("sound_scrollbar_touch", table.GetTypeName());
}

}  // namespace
}  // namespace qel::widget
