/*
 * Checks a scroll view's two bars: their look and place, when they show and fade, and how dragging
 * or replacing one acts on the view. The view works out bar values from its view box, content
 * position and fade time and hands them to a presenter, which applies them to the bars. Some tests
 * install a presenter that records these values on the way, others call a presenter directly on
 * one bar. A creation callback in the environment can supply the bars in place of the built-in
 * ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scroll_view_base/scroll_bar_presenter.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;
using testing::Near2;

// Keeps every value record it is handed, then applies it as the default
// presenter does.
class RecordingPresenter : public ScrollBarPresenter {
 public:
  // The vector is borrowed, so it has to be alive whenever values are applied.
  explicit RecordingPresenter(std::vector<BarValues>* out) : out_(out) {}
  void ApplyBarValues(const BarValues& values) override {
    // Stored ahead of the default handling, as handed over, so values.back() is the view's latest
    // request.
    out_->push_back(values);
    ScrollBarPresenter::ApplyBarValues(values);
  }

 private:
  std::vector<BarValues>* out_;
};

class ScrollBarsTest : public testing::ScrollTest {};

TEST_F(ScrollBarsTest, DefaultBarsAreThinHalfBlackSlidersOnAClearTrack) {
  // The content is 1000 x 1000 against a viewport of 200 x 100, so there is something to scroll
  // along both axes.
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 900, -950));
  ASSERT_NE(nullptr, view->vertical_bar_);
  ASSERT_NE(nullptr, view->horizontal_bar_);
  EXPECT_EQ(view, view->vertical_bar_->parent_);
  EXPECT_EQ(0, view->vertical_bar_->scroll_type());
  EXPECT_EQ(1, view->horizontal_bar_->scroll_type());
  EXPECT_FLOAT_EQ(8.0f, view->vertical_bar_->size_.x);
  EXPECT_FLOAT_EQ(8.0f, view->horizontal_bar_->size_.y);
  Vector4 slider;
  // Part colours live in the parts' draw objects as RGBA8 words.
  ASSERT_EQ(0, view->vertical_bar_->GetPartColor(&slider, kBarPartSlider));
  // Half opacity is 127.5 in an 8-bit channel and is stored as 127, hence not exactly 0.5.
  EXPECT_NEAR(127.0f / 255.0f, slider.w, 1e-6f);
  EXPECT_NEAR(0.0f, slider.x, 1e-6f);
  Vector4 track;
  ASSERT_EQ(0, view->vertical_bar_->GetPartColor(&track, kBarPartTrack));
  EXPECT_NEAR(0.0f, track.w, 1e-6f);
}

TEST_F(ScrollBarsTest, BarsLieAlongTheEdgesWithTheReserveWhereBothShow) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 900, -950));
  ASSERT_EQ(kAxesBoth, view->GetScrollAxes());
  const Scrollbar* h = view->horizontal_bar_;
  const Scrollbar* v = view->vertical_bar_;
  // Each bar is 28 shorter than its side: 200 - 28 = 172 and 100 - 28 = 72. Centred on x = -8, the
  // horizontal bar runs from -94 to 78, a gap of 6 on the left and 22 on the right. The vertical
  // bar covers x from 84 to 92, so the two do not meet in the corner.
  EXPECT_FLOAT_EQ(172.0f, h->size_.x);
  // The bar's own w goes into the expected value, so that only x, y and z are really compared.
  EXPECT_TRUE(Near(Vector4(-8, -38, 0, h->position_.w), h->position_));
  EXPECT_FLOAT_EQ(72.0f, v->size_.y);
  EXPECT_TRUE(Near(Vector4(88, 8, 0, v->position_.w), v->position_));
  // A viewport smaller than the margins gives a length of 0.
  ASSERT_EQ(0, view->SetSize(Vector4(10, 10, 0, 0)));
  // 10 - 28 would be -18; the length is held at 0.
  EXPECT_FLOAT_EQ(0.0f, view->horizontal_bar_->size_.x);
  EXPECT_FLOAT_EQ(0.0f, view->vertical_bar_->size_.y);
}

TEST_F(ScrollBarsTest, ABarTurnedAwayFadesWithItsTurn) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    Vector4 angles;
    float factor;
  };
  // The values fit 1 - |angle| / pi, cut off at 0: a quarter turn either way gives 0.5. The angle
  // is not wrapped, so 4 pi gives 0 although two full turns end where they began.
  const Case kCases[] = {{{0, 0, 0, 0}, 1.0f},   {{pi, 0, 0, 0}, 0.0f},
                         {{0, pi / 2, 0, 0}, 0.5f}, {{0, 0, -pi / 2, 0}, 0.5f},
                         {{0, 0, 4 * pi, 0}, 0.0f}};
  for (const Case& c : kCases) {
    EXPECT_NEAR(c.factor, BarTurnFactor(c.angles), 1e-6f);
  }
}

TEST_F(ScrollBarsTest, ABarShowsOnlyWhileThereIsSomethingToScroll) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 900, -950));
  ScrollBarPresenter presenter;
  Scrollbar* bar = view->vertical_bar_;
  // The arguments after the bar are position, total length, visible length and fade time. A total
  // equal to the visible length leaves nothing to scroll; one unit more is enough to show the bar.
  presenter.UpdateBar(bar, 0.0f, 100.0f, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(0.0f, bar->show_ratio_);
  presenter.UpdateBar(bar, 0.0f, 101.0f, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(1.0f, bar->show_ratio_);
  // A fade time of exactly 0 leaves the bar up, unlike the tiny nonzero one below.
  EXPECT_FLOAT_EQ(1.0f, bar->alpha_);
  EXPECT_FLOAT_EQ(101.0f, bar->content_length());
  // A fade shorter than a frame hides it at once.
  presenter.UpdateBar(bar, 0.0f, 101.0f, 100.0f, 0.01f);
  EXPECT_FLOAT_EQ(0.0f, bar->alpha_);
}

TEST_F(ScrollBarsTest, TheFirstShowHidesFirstAndWaitsTwentyTimesTheFadeTime) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -50));
  std::vector<BarValues> values;
  view->SetBarPresenter(UniqueForTest<RecordingPresenter>(&values));
  // Installing a presenter hands it the current values at once, before any further change.
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(0, values.back().hideFirst);  // nothing to scroll yet
  view->SetViewBox(Vector4(-100, 50, 100, -450));
  EXPECT_EQ(1, values.back().hideFirst);
  // 20 times the default fade time of 200.
  EXPECT_FLOAT_EQ(4000.0f, values.back().fadeDelay);
  EXPECT_TRUE(Near2(Vector2(200, 500), values.back().total));
  EXPECT_TRUE(Near2(Vector2(200, 100), values.back().visible));
  // The first show is used up by one update: the next one neither hides first nor stretches the
  // delay.
  view->UpdateBarValues();
  EXPECT_EQ(0, values.back().hideFirst);
  EXPECT_FLOAT_EQ(200.0f, values.back().fadeDelay);
  // A pull past the top end counts the gap into the total.
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, -30, 0, 0)));
  view->UpdateBarValues();
  // The content is 500 high and the gap 30, which makes 530. The position is held at 0 and does
  // not become -30.
  EXPECT_TRUE(Near2(Vector2(200, 530), values.back().total));
  EXPECT_TRUE(Near2(Vector2(0, 0), values.back().position));
}

TEST_F(ScrollBarsTest, AFadeTimeOfAtMostAFrameNeverKeepsTheBarsUp) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -50));
  std::vector<BarValues> values;
  view->SetBarPresenter(UniqueForTest<RecordingPresenter>(&values));
  view->SetBarFadeoutTime(0.01f);
  view->ScrollTo(Vector2(0, 0), testing::MakeTimer(200.0f));  // moving
  view->SetViewBox(Vector4(-100, 50, 100, -450));
  EXPECT_EQ(0, values.back().keepVisible);
  // This is the first show, but the factor of 20 is not applied to so short a time; it would give
  // 0.2.
  EXPECT_FLOAT_EQ(0.01f, values.back().fadeDelay);
  // A negative time selects the default of 200.
  view->SetBarFadeoutTime(-1.0f);
  EXPECT_FLOAT_EQ(200.0f, view->bar_fadeout_time_);
}

TEST_F(ScrollBarsTest, DraggingAVerticalBarToZeroShowsTheTopOfTheContent) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, 400, 0, 0)));
  Scrollbar* bar = view->vertical_bar_;
  (void)bar->SetScrollPosition(0.0f, false);
  // OnBarDragged takes the new place from the bar itself, so the position has to be set before the
  // call. The content then goes from y = 400 back to 0.
  view->OnBarDragged(kBarDraggedCallback, bar, nullptr);
  EXPECT_TRUE(Near2(Vector2(0, 0), Position(view)));
}

TEST_F(ScrollBarsTest, ReplacingABarDestroysTheOldOne) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  Scrollbar* old_bar = view->vertical_bar_;
  // The new bar starts out under the page; SetVerticalBar moves it under the view.
  auto* bar = NewForTest<Scrollbar>(page, 0);
  view->SetVerticalBar(bar);
  EXPECT_EQ(bar, view->vertical_bar_);
  EXPECT_EQ(view, bar->parent_);
  // The old bar is only marked for deletion at this point, so its fields can still be read.
  EXPECT_NE(0, old_bar->delete_countdown_);
  view->SetVerticalBar(nullptr);
  EXPECT_EQ(nullptr, view->vertical_bar_);
  view->UpdateBarValues();  // no bar: nothing to apply
}

// The long first fade of a bar keeps its end when the values change under
// it: the new fade runs for what the old one still had, not the short
// fade time.
TEST_F(ScrollBarsTest, AValueChangeDuringAFadeKeepsWhatTheFadeStillHadToRun) {
  auto* bar = NewForTest<Scrollbar>(page, 0x3);
  ScrollBarPresenter presenter;
  EXPECT_FLOAT_EQ(0.0f, bar->AnimationRemainingMs(kKeyAlpha)) << "nothing runs";
  presenter.UpdateBar(bar, 0.0f, 500.0f, 100.0f, 4000.0f);
  // The tolerances of 20 and 40 ms cover one and two frames of about 16.7 ms.
  EXPECT_NEAR(4000.0f, bar->AnimationRemainingMs(kKeyAlpha), 20.0f);
  frames->Run(60);  // 1000 ms
  EXPECT_NEAR(3000.0f, bar->AnimationRemainingMs(kKeyAlpha), 40.0f);
  // The call asks for 200 ms, but about 3000 ms of the running fade are left, and the new fade
  // takes those.
  presenter.UpdateBar(bar, 50.0f, 500.0f, 100.0f, 200.0f);
  EXPECT_FLOAT_EQ(1.0f, bar->alpha_) << "the change shows the bar at once";
  EXPECT_NEAR(3000.0f, bar->AnimationRemainingMs(kKeyAlpha), 40.0f);
  // 200 frames last about 3333 ms, which is more than the 3000 ms left.
  frames->Run(200);
  EXPECT_FLOAT_EQ(0.0f, bar->AnimationRemainingMs(kKeyAlpha)) << "over";
  EXPECT_FLOAT_EQ(0.0f, bar->alpha_);
}

// What the environment's widget-creation callback was asked for, and what it
// makes: nothing, a bar whose track carries a 12 x 20 texture, a bar
// without a texture, or a widget that is no bar.
struct CreationRequest {
  std::string class_name;
  uint32_t name_id;
  uint32_t style_id;
  uintptr_t context;
};
enum class Made { kNothing, kTexturedBar, kPlainBar, kNotABar };
// The test sets `made` before it builds the view, and the callback fills both lists. `widgets`
// stays empty when nothing is made.
struct CreationLog {
  Made made = Made::kNothing;
  std::vector<CreationRequest> requests;
  std::vector<WidgetBase*> widgets;
};

WidgetBase* CreateForTest(WidgetBase* parent, const char* class_name, uint32_t name_id,
                          uint32_t style_id, uintptr_t context) {
  // The context word carries the address of the test's log, so the log has to live as long as the
  // callback is registered.
  auto* log = reinterpret_cast<CreationLog*>(context);
  // Recorded before the choice below, so that a callback that makes nothing still leaves its
  // request.
  log->requests.push_back({class_name, name_id, style_id, context});
  WidgetBase* made = nullptr;
  switch (log->made) {
    case Made::kNothing:
      return nullptr;
    case Made::kTexturedBar: {
      auto* bar = NewForTest<Scrollbar>(parent, 0x3);
      RefPtr<Surface> texture(NewForTest<Surface>(nullptr, 12, 20, 4, 1, 1, 1));
      EXPECT_EQ(0, bar->SetDrawObjSurface(texture.Get(), 0, 0));
      made = bar;
      break;
    }
    case Made::kPlainBar:
      made = NewForTest<Scrollbar>(parent, 0x3);
      break;
    case Made::kNotABar:
      made = NewForTest<WidgetBase>(parent);
      break;
  }
  log->widgets.push_back(made);
  return made;
}

TEST_F(ScrollBarsTest, TheEnvironmentsCreationCallbackMakesTheBarsWhenItCan) {
  struct Case {
    const char* name;
    Made made;
    float vertical_thickness;
    float horizontal_thickness;
    bool own_bars;  // the bars are the callback's
  };
  // A textured bar takes its thickness from the 12 x 20 texture: the width for the vertical bar,
  // the height for the horizontal one. A bar without a texture gets the default 8. Where no bar
  // comes back, the view makes its own, also 8 thick.
  const Case cases[] = {{"no bar made", Made::kNothing, 8.0f, 8.0f, false},
                        {"textured bar", Made::kTexturedBar, 12.0f, 20.0f, true},
                        {"bar without texture", Made::kPlainBar, 8.0f, 8.0f, true},
                        {"no scroll bar", Made::kNotABar, 8.0f, 8.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreationLog log;
    log.made = c.made;
    environment->widget_creation_callback_ = {&CreateForTest, reinterpret_cast<uintptr_t>(&log)};
    ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 900, -950));
    // The bars are asked for while the view is being made, so the callback can go right after,
    // before the log it points to leaves scope.
    environment->widget_creation_callback_ = {};
    // The vertical bar is asked for first, without a style; the horizontal
    // one with the common horizontal style.
    ASSERT_EQ(2u, log.requests.size());
    for (const CreationRequest& request : log.requests) {
      EXPECT_EQ("scrollbar", request.class_name);
      EXPECT_EQ(HashIdFromString(""), request.name_id);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(&log), request.context);
    }
    EXPECT_EQ(0u, log.requests[0].style_id);
    EXPECT_EQ(HashIdFromString("_common_style_scrollbar_horizontal"), log.requests[1].style_id);
    ASSERT_NE(nullptr, view->vertical_bar_);
    ASSERT_NE(nullptr, view->horizontal_bar_);
    EXPECT_FLOAT_EQ(c.vertical_thickness, view->vertical_bar_->size_.x);
    EXPECT_FLOAT_EQ(c.horizontal_thickness, view->horizontal_bar_->size_.y);
    EXPECT_EQ(0, view->vertical_bar_->scroll_type());
    EXPECT_EQ(1, view->horizontal_bar_->scroll_type());
    EXPECT_EQ(view, view->vertical_bar_->parent_);
    if (c.own_bars) {
      ASSERT_EQ(2u, log.widgets.size());
      EXPECT_EQ(log.widgets[0], view->vertical_bar_);
      EXPECT_EQ(log.widgets[1], view->horizontal_bar_);
    }
    if (c.made == Made::kNotABar) {
      // The view does not keep a widget that is no bar: it marks it for deletion and puts its own
      // bar in that place.
      ASSERT_EQ(2u, log.widgets.size());
      for (WidgetBase* w : log.widgets) EXPECT_NE(0, w->delete_countdown_) << "let go";
    }
    view->Destroy();
  }
}

}  // namespace
}  // namespace qel::widget
