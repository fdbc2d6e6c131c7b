// Text: scrolling a text that does not fit its box through it. The
// sequence is four animation steps queued under key 0x1000C: a 2 s pause,
// the scroll over the whole laid-out width (or height) at the set speed, a
// 1 s pause with the text invisible at its start, and a 1 s fade-in. The
// steps are added with the key's loop bit, so the sequence goes round until
// it is stopped.
#include <memory>

#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/web/text/text.h"

namespace qel::widget {
namespace {

constexpr uint32_t kAutoScrollStepKey = 0x1001000C;
constexpr int32_t kEllipsisFlag = 15;
constexpr float kFirstPauseMs = 2000.0f;
constexpr float kSecondPauseMs = 1000.0f;
constexpr float kFadeInMs = 1000.0f;

}  // namespace

// The sequence applies to a text with a mode, outside a scroll view and
// while no selection drag runs.
static bool AutoScrollApplies(const Text& text) {
  return text.auto_scroll_mode_ != kTextAutoScrollOff && text.scroll_view_ == nullptr &&
         (text.interaction_ & kTextSelecting) == 0;
}

void Text::SetTextAlpha(float alpha) {
  if (text_obj_ == nullptr) return;
  Vector4 colour = text_obj_->GetColorVector();
  colour.w = alpha;
  text_obj_->SetColor(colour);
}

void Text::SuspendEllipsis() {
  if (text_obj_ == nullptr) return;
  uint8_t on = 0;
  if (text_obj_->GetBoolProperty(kEllipsisFlag, &on) < 0 || on == 0) return;
  ellipsis_suspended_ = 1;
  (void)Reprepare(text_obj_->SetBoolProperty(kEllipsisFlag, 0));
}

void Text::RestoreEllipsis() {
  if (text_obj_ == nullptr || ellipsis_suspended_ == 0) return;
  ellipsis_suspended_ = 0;
  (void)Reprepare(text_obj_->SetBoolProperty(kEllipsisFlag, 1));
  (void)SetVisiblePos(Vector2());
}

void Text::StartAutoScroll() {
  if (text_obj_ == nullptr || !AutoScrollApplies(*this)) return;
  if (FindAnimation(kTextAutoScrollKey) != nullptr) return;
  SuspendEllipsis();
  // A later trigger (the widget becoming ready) starts the sequence.
  if (IsLayoutPending()) return;
  // A speed of 0 or less would make the scroll step endless.
  if (!(auto_scroll_speed_ > 0.0f)) return;
  float laid[2] = {0.0f, 0.0f};
  if (text_obj_->GetLayoutSize(laid) < 0) return;
  const Vector2 box = TextBoxSize();
  float d = 0.0f;
  if (auto_scroll_mode_ == kTextAutoScrollHorizontal && laid[0] > box.x) {
    auto_scroll_distance_ = Vector2(laid[0], 0.0f);
    d = laid[0];
  } else if (auto_scroll_mode_ == kTextAutoScrollVertical && laid[1] > box.y) {
    auto_scroll_distance_ = Vector2(0.0f, laid[1]);
    d = laid[1];
  }
  if (d <= 0.0f) return;
  SetTextAlpha(1.0f);
  (void)SetVisiblePos(Vector2());
  struct Step {
    float ms;
    AnimationCallback function;
  };
  const Step steps[4] = {{kFirstPauseMs, nullptr},
                         {d / auto_scroll_speed_ * 1000.0f, &Text::AutoScrollStep},
                         {kSecondPauseMs, nullptr},
                         {kFadeInMs, &Text::AutoScrollFadeStep}};
  for (const Step& step : steps) {
    GlobalPtr<WidgetAnimation> made = MakeGlobal<WidgetAnimation>(
        TimerOrNone(0, kTimerModeOnce, kTimerRepeatForever, step.ms, nullptr), this, step.function,
        nullptr, 0);
    if (made == nullptr) return;
    WidgetAnimation* animation = made.Detach();
    (void)AddAnimation(kAutoScrollStepKey, animation, 0);
  }
}

void Text::StopAutoScroll() {
  if (text_obj_ == nullptr || !AutoScrollApplies(*this)) return;
  RestoreEllipsis();
  if (FindAnimation(kTextAutoScrollKey) != nullptr) {
    (void)FinishAnimation(kTextAutoScrollKey);
    SetTextAlpha(1.0f);
    (void)SetVisiblePos(Vector2());
  }
}

void Text::AutoScrollStep(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                          uintptr_t) {
  Text* text = From(widget);
  if (text == nullptr || timer == nullptr) return;
  const float t = timer->value();
  if (t < 1.0f) {
    (void)text->SetVisiblePos(Vector2(text->auto_scroll_distance_.x * t,
                                      text->auto_scroll_distance_.y * t));
  } else {
    text->SetTextAlpha(0.0f);
    (void)text->SetVisiblePos(Vector2());
  }
}

void Text::AutoScrollFadeStep(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                              uintptr_t) {
  Text* text = From(widget);
  if (text == nullptr || timer == nullptr) return;
  text->SetTextAlpha(timer->value());
}

void Text::SetAutoScrollMode(int32_t mode) {
  if (text_obj_ == nullptr) return;
  StopAutoScroll();
  auto_scroll_mode_ = mode;
  StartAutoScroll();
}

void Text::SetAutoScrollSpeed(float speed) {
  if (text_obj_ == nullptr) return;
  StopAutoScroll();
  auto_scroll_speed_ = speed;
  StartAutoScroll();
}

}  // namespace qel::widget
