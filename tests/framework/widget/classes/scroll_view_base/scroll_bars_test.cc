#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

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
  explicit RecordingPresenter(std::vector<BarValues>* out) : out_(out) {}
  void ApplyBarValues(const BarValues& values) override {
    out_->push_back(values);
    ScrollBarPresenter::ApplyBarValues(values);
  }

 private:
  std::vector<BarValues>* out_;
};

class ScrollBarsTest : public testing::ScrollTest {};

TEST_F(ScrollBarsTest, DefaultBarsAreThinHalfBlackSlidersOnAClearTrack) {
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
  EXPECT_FLOAT_EQ(172.0f, h->size_.x);
  EXPECT_TRUE(Near(Vector4(-8, -38, 0, h->position_.w), h->position_));
  EXPECT_FLOAT_EQ(72.0f, v->size_.y);
  EXPECT_TRUE(Near(Vector4(88, 8, 0, v->position_.w), v->position_));
  // A viewport smaller than the margins gives a length of 0.
  ASSERT_EQ(0, view->SetSize(Vector4(10, 10, 0, 0)));
  EXPECT_FLOAT_EQ(0.0f, view->horizontal_bar_->size_.x);
  EXPECT_FLOAT_EQ(0.0f, view->vertical_bar_->size_.y);
}

TEST_F(ScrollBarsTest, ABarTurnedAwayFadesWithItsTurn) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    Vector4 angles;
    float factor;
  };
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
  presenter.UpdateBar(bar, 0.0f, 100.0f, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(0.0f, bar->show_ratio_);
  presenter.UpdateBar(bar, 0.0f, 101.0f, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(1.0f, bar->show_ratio_);
  EXPECT_FLOAT_EQ(1.0f, bar->alpha_);
  EXPECT_FLOAT_EQ(101.0f, bar->content_length());
  // A fade shorter than a frame hides it at once.
  presenter.UpdateBar(bar, 0.0f, 101.0f, 100.0f, 0.01f);
  EXPECT_FLOAT_EQ(0.0f, bar->alpha_);
}

TEST_F(ScrollBarsTest, TheFirstShowHidesFirstAndWaitsTwentyTimesTheFadeTime) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -50));
  std::vector<BarValues> values;
  view->SetBarPresenter(std::make_unique<RecordingPresenter>(&values));
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(0, values.back().hideFirst);  // nothing to scroll yet
  view->SetViewBox(Vector4(-100, 50, 100, -450));
  EXPECT_EQ(1, values.back().hideFirst);
  EXPECT_FLOAT_EQ(4000.0f, values.back().fadeDelay);
  EXPECT_TRUE(Near2(Vector2(200, 500), values.back().total));
  EXPECT_TRUE(Near2(Vector2(200, 100), values.back().visible));
  view->UpdateBarValues();
  EXPECT_EQ(0, values.back().hideFirst);
  EXPECT_FLOAT_EQ(200.0f, values.back().fadeDelay);
  // A pull past the top end counts the gap into the total.
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, -30, 0, 0)));
  view->UpdateBarValues();
  EXPECT_TRUE(Near2(Vector2(200, 530), values.back().total));
  EXPECT_TRUE(Near2(Vector2(0, 0), values.back().position));
}

TEST_F(ScrollBarsTest, AFadeTimeOfAtMostAFrameNeverKeepsTheBarsUp) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -50));
  std::vector<BarValues> values;
  view->SetBarPresenter(std::make_unique<RecordingPresenter>(&values));
  view->SetBarFadeoutTime(0.01f);
  view->ScrollTo(Vector2(0, 0), testing::MakeTimer(200.0f));  // moving
  view->SetViewBox(Vector4(-100, 50, 100, -450));
  EXPECT_EQ(0, values.back().keepVisible);
  EXPECT_FLOAT_EQ(0.01f, values.back().fadeDelay);
  view->SetBarFadeoutTime(-1.0f);
  EXPECT_FLOAT_EQ(200.0f, view->bar_fadeout_time_);
}

TEST_F(ScrollBarsTest, DraggingAVerticalBarToZeroShowsTheTopOfTheContent) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, 400, 0, 0)));
  Scrollbar* bar = view->vertical_bar_;
  (void)bar->SetScrollPosition(0.0f, false);
  view->OnBarDragged(kBarDraggedCallback, bar, nullptr);
  EXPECT_TRUE(Near2(Vector2(0, 0), Position(view)));
}

TEST_F(ScrollBarsTest, ReplacingABarDestroysTheOldOne) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  Scrollbar* old_bar = view->vertical_bar_;
  auto* bar = new Scrollbar(page, 0);
  view->SetVerticalBar(bar);
  EXPECT_EQ(bar, view->vertical_bar_);
  EXPECT_EQ(view, bar->parent_);
  EXPECT_NE(0, old_bar->delete_countdown_);
  view->SetVerticalBar(nullptr);
  EXPECT_EQ(nullptr, view->vertical_bar_);
  view->UpdateBarValues();  // no bar: nothing to apply
}

}  // namespace
}  // namespace qel::widget
