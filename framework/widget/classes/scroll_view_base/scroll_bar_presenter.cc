/*
 * Turns the numbers a scroll view computes into bar geometry, alpha and slider values. LayoutBars
 * places the bars relative to the viewport's centre, with y pointing up. ApplyBarValues sends both
 * axes through UpdateBar, which hides a bar whose content fits and otherwise shows it, picks its
 * alpha or fade, and stores the new values last. Whether a bar is shown is a flag on the bar
 * itself, so the presenter holds no state.
 */
#include "framework/widget/classes/scroll_view_base/scroll_bar_presenter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"

namespace qel::widget {
namespace {

constexpr uint32_t kFadeCurve = 7;  // quadratic ease-in
constexpr float kVisibleShowRatio = 0.02f;

bool Shown(const Scrollbar* bar) { return (bar->state_flags1_ & kFlag1ShownByTransition) != 0; }

void SetShown(Scrollbar* bar, bool on) {
  if (on) {
    bar->state_flags1_ |= kFlag1ShownByTransition;
  } else {
    bar->state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
  }
}

void HideNow(Scrollbar* bar) {
  // With the flag cleared, the next UpdateBar whose content overflows runs ShowAnimated again.
  SetShown(bar, false);
  (void)bar->HideAnimated(1, 0.0f);
  bar->Hide(nullptr, 0, nullptr, 0.0f);
}

}  // namespace

float BarTurnFactor(const Vector4& euler_angles) {
  const float pi = std::numbers::pi_v<float>;
  const float turn = std::max({std::fabs(euler_angles.x), std::fabs(euler_angles.y),
                               std::fabs(euler_angles.z)});
  // A turn of pi / 2 gives 0.5; capping the turn at pi keeps the factor from going negative.
  return 1.0f - std::min(turn, pi) / pi;
}

void ScrollBarPresenter::LayoutBars(const BarLayout& l) {
  const float w = l.viewportSize.x;
  const float h = l.viewportSize.y;
  const Vector4& mh = l.horizontalMargins;
  const Vector4& mv = l.verticalMargins;
  if (Scrollbar* bar = l.horizontalBar; bar != nullptr) {
    const float reserve =
        l.verticalBar != nullptr && l.verticalActive != 0 ? l.verticalBar->size_.x + mv.z : 0.0f;
    // A width of 400 with margins of 10 and 10 and a reserve of 12 gives a length of 368 centred
    // at x = -6, so the bar spans -190 to 178. A viewport too small for its margins gives length
    // 0.
    const float length = std::max(w - (mh.x + mh.y + reserve), 0.0f);
    (void)bar->SetSize(Vector4(length, bar->size_.y, bar->size_.z, bar->size_.w));
    (void)bar->SetPosition(
        Vector4((mh.x - mh.y - reserve) * 0.5f, (bar->size_.y - h) * 0.5f + mh.z, 0.0f, 0.0f));
  }
  if (Scrollbar* bar = l.verticalBar; bar != nullptr) {
    const float reserve = l.horizontalBar != nullptr && l.horizontalActive != 0
                              ? l.horizontalBar->size_.y + mh.z
                              : 0.0f;
    const float length = std::max(h - (mv.x + mv.y + reserve), 0.0f);
    (void)bar->SetSize(Vector4(bar->size_.x, length, bar->size_.z, bar->size_.w));
    (void)bar->SetPosition(
        Vector4((w - bar->size_.x) * 0.5f - mv.z, (mv.y + reserve - mv.x) * 0.5f, 0.0f, 0.0f));
  }
}

void ScrollBarPresenter::ApplyBarValues(const BarValues& v) {
  struct Axis {
    Scrollbar* bar;
    float position, total, visible;
  };
  const Axis axes[2] = {{v.horizontalBar, v.position.x, v.total.x, v.visible.x},
                        {v.verticalBar, v.position.y, v.total.y, v.visible.y}};
  for (const Axis& a : axes) {
    if (a.bar == nullptr) continue;
    // Must come before UpdateBar, which shows the bar again from the hidden state.
    if (v.hideFirst != 0) HideNow(a.bar);
    const bool touch = a.bar->IsKindOf(kScrollbarTouchTypeName) != 0;
    // Zero means full alpha without a fade, so a touch bar never fades out here.
    const float delay = touch || v.keepVisible != 0 ? 0.0f : v.fadeDelay;
    UpdateBar(a.bar, a.position, a.total, a.visible, delay);
  }
}

void ScrollBarPresenter::UpdateBar(Scrollbar* bar, float position, float total, float visible,
                                   float delay_ms) {
  if (bar == nullptr) return;
  if (total <= visible) {
    HideNow(bar);
    return;
  }
  // Read before the show calls below, so it describes the bar as it was until now.
  const bool was_visible = bar->show_ratio_ >= kVisibleShowRatio;
  if (!Shown(bar)) {
    SetShown(bar, true);
    (void)bar->ShowAnimated(1, 0.0f);
  }
  bar->Show(nullptr, 0, nullptr, 0.0f);
  const float r = BarTurnFactor(bar->GetRotation(0));
  if (delay_ms == 0.0f) {
    (void)bar->SetAlpha(nullptr, kKeyAlpha, 0, r);
  } else if (delay_ms > 0.0f && delay_ms <= FramePeriod) {
    // A fade shorter than a frame is no fade: the bar goes at once.
    (void)bar->SetAlpha(nullptr, kKeyAlpha, 0, 0.0f);
  } else {
    // A negative delay selects the default. With 3500 ms left of a running fade and a delay of
    // 200, d becomes 3500.
    float d = delay_ms < 0.0f ? kBarDefaultFadeMs : delay_ms;
    // A fade still running (the long first one) is not cut short by a
    // value change that restarts it.
    d = std::max(d, bar->AnimationRemainingMs(kKeyAlpha));
    // Compares with the values the bar still holds, which is why the setters stand at the end of
    // the method.
    const bool changed = total != bar->content_length() || visible != bar->view_length() ||
                         position != bar->GetScrollPosition();
    if (changed || !was_visible) (void)bar->SetAlpha(nullptr, kKeyAlpha, 0, r);
    // Repeated calls with unchanged values leave a running fade alone, and a bar already at zero
    // alpha gets no new one.
    if (bar->FindAnimation(kKeyAlpha) == nullptr && bar->alpha_ != 0.0f) {
      std::unique_ptr<Timer> timer = NewWidgetTimer(d, kFadeCurve);
      (void)bar->SetAlpha(std::move(timer), kKeyAlpha, 2, 0.0f);
    }
  }
  (void)bar->SetContentLength(total);
  (void)bar->SetViewLength(visible);
  (void)bar->SetScrollPosition(position, false);
}

void ScrollBarPresenter::SetBarActive(Scrollbar* bar, bool active) {
  if (bar == nullptr) return;
  // The length is reset before enabling, so the tail starts from zero and not from the last drag's
  // length.
  if (active) bar->SetJetTailLength(0.0f);
  bar->SetJetTailEnabled(active);
}

void ScrollBarPresenter::SetBarDragScale(Scrollbar* bar, float factor) {
  if (bar == nullptr) return;
  float length = kBarDragScaleLimit;
  if (const DrawObj* slider = bar->GetDrawObj(kBarPartSlider); slider != nullptr) {
    const float along = bar->scroll_type() == 1 ? slider->GetSize().x : slider->GetSize().y;
    // A slider 40 long gives 60, and a factor of -0.5 then sets -30; one 80 long would give 120
    // and is capped at 90. Without a slider object the limit itself is used.
    length = std::min(along * 1.5f, kBarDragScaleLimit);
  }
  bar->SetJetTailLength(length * factor);
}

}  // namespace qel::widget
