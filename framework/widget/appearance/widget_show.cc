// WidgetBase: show and hide (the show ratio, at once or faded, and their
// transition forms), colour and alpha.
#include <algorithm>
#include <cmath>

#include "framework/widget/animation/scalar_animation.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/transition/transition.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Transition kind that selects the plain show-ratio fade instead of a Transition.
inline constexpr uint32_t kOwnFade = 0xFFFF;
inline constexpr int32_t kTransitionDoneCallback = 0x0100FF01;
inline constexpr float kFadeMs = 50.0f;

std::unique_ptr<Timer> MakeTimer(float ms) { return NewWidgetTimer(ms); }

// Style data may hold any float: NaN (which std::clamp lets through) counts as 0.
float Clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

void WidgetBase::SetInputReachable(uint8_t on) {
  // Captures are released while the flag is still set, and just on the change from reachable to
  // unreachable.
  if (on == 0 && (state_flags1_ & kFlag1InputReachable) != 0 && !capture_map_.empty()) {
    (void)ReleaseAllCaptures(1);
  }
  if (on != 0)
    state_flags1_ |= kFlag1InputReachable;
  else
    state_flags1_ &= ~kFlag1InputReachable;
  // The whole subtree takes the new value; a child's own earlier setting is not kept.
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    child->SetInputReachable(on);
  }
}

namespace {

// Shared by Show and Hide. Input reachability changes at once, even when the ratio itself fades or
// waits for a delay.
void ShowOrHide(WidgetBase& w, std::unique_ptr<Timer> timer, uint32_t mode,
                AnimationCallback completion, float delay_ms, float target) {
  w.SetInputReachable(target > 0.0f ? 1 : 0);
  // A delay needs the animation queue, so a 0 ms timer stands in when the caller gave none.
  if (timer == nullptr && delay_ms > 0.0f) timer = MakeTimer(0.0f);
  if (timer != nullptr && timer->GetState() != kTimerStateOff) {
    (void)w.AnimateShowRatio(std::move(timer), kKeyShowRatio, mode, target, delay_ms, completion);
    return;
  }
  // A switched-off timer is not used; the call disposes of it here.
  timer.reset();
  (void)w.StopAnimation(kKeyShowRatio);
  // Queued ratio animations were stopped just before, so no later step overwrites this value.
  w.show_ratio_ = target;
  w.UpdateCumulativeShow(w.parent_ != nullptr ? w.parent_->cumulative_show_ratio_ : 1.0f);
  if (completion != nullptr) {
    // The completion still gets an animation from which it can read the widget, as the widget
    // argument is null here. The object lives on the stack, so the callback must not keep its
    // address.
    WidgetAnimation temporary(nullptr, &w, nullptr, nullptr, 0);
    completion(nullptr, &temporary, nullptr, 0, 0);
  }
}

}  // namespace

void WidgetBase::Show(std::unique_ptr<Timer> timer, uint32_t mode, AnimationCallback completion,
                      float delay_ms) {
  ShowOrHide(*this, std::move(timer), mode, completion, delay_ms, 1.0f);
}

void WidgetBase::Hide(std::unique_ptr<Timer> timer, uint32_t mode, AnimationCallback completion,
                      float delay_ms) {
  ShowOrHide(*this, std::move(timer), mode, completion, delay_ms, 0.0f);
}

int32_t WidgetBase::AnimateShowRatio(std::unique_ptr<Timer> timer, uint32_t key, uint32_t mode,
                                     float target, float delay_ms, AnimationCallback end) {
  if (timer == nullptr) {
    (void)StopAnimation(kKeyShowRatio);
    // Without a timer a negative target keeps the current ratio and 1.5 becomes 1. The timed path
    // below clamps instead, so there -1 becomes 0.
    if (target >= 0.0f) show_ratio_ = std::min(target, 1.0f);
    UpdateCumulativeShow(parent_ != nullptr ? parent_->cumulative_show_ratio_ : 1.0f);
    return kWidgetOk;
  }
  GlobalPtr<ScalarAnimation> animation = MakeGlobal<ScalarAnimation>(
      std::move(timer), this, nullptr, end, 0, PropertyDescriptor::ForKey(kKeyShowRatio),
      show_ratio_, Clamp01(target));
  if (animation == nullptr) return kWidgetNoMemory;
  (void)AddAnimationDelayed(NormaliseAnimationKey(key, kKeyShowRatio), animation.Detach(), mode,
                            delay_ms);
  return kWidgetOk;
}

// Returns the time in ms until the fade is over: a delay of 100 gives 150, or 100 when immediate.
// Even the immediate form goes through the queue, with a 0 ms timer, and replaces what is queued.
float WidgetBase::ShowAnimated(uint8_t immediate, float delay_ms) {
  const float duration = immediate != 0 ? 0.0f : kFadeMs;
  (void)AnimateShowRatio(MakeTimer(duration), kKeyShowRatio, 2, 1.0f, delay_ms, nullptr);
  return delay_ms + duration;
}

// Unlike Hide, this leaves input reachability alone.
float WidgetBase::HideAnimated(uint8_t immediate, float delay_ms) {
  const float duration = immediate != 0 ? 0.0f : kFadeMs;
  (void)AnimateShowRatio(MakeTimer(duration), kKeyShowRatio, 2, 0.0f, delay_ms, nullptr);
  return delay_ms + duration;
}

namespace {

// Wraps the function in a heap object marked as owned and registers it to run at end_ms. If the
// heap is full, nothing is registered.
void RegisterTransitionCallback(WidgetBase& w, EventFunction callback, float end_ms) {
  if (callback == nullptr) return;
  GlobalPtr<EventFunctionCallback> made =
      MakeGlobal<EventFunctionCallback>(callback, 0, kCallbackOwned);
  if (made == nullptr) return;
  EventFunctionCallback* wrapper = made.Detach();
  (void)w.AddTimedCallback(kTransitionDoneCallback, wrapper, end_ms);
}

}  // namespace

float WidgetBase::ShowWithTransition(uint32_t kind, EventFunction callback, float delay_ms) {
  // Makes the widget reachable and sets the ratio to 1 before the transition starts.
  Show(nullptr, 2, nullptr, 0.0f);
  float end = 0.0f;
  // A widget already shown this way does not play the transition again; end stays 0 and the
  // callback is registered for that time.
  if ((state_flags1_ & kFlag1ShownByTransition) == 0) {
    state_flags1_ |= kFlag1ShownByTransition;
    end = kind == kOwnFade ? ShowAnimated(0, delay_ms)
                           : Transition::StartIn(this, kind, 0, 0, delay_ms);
  }
  RegisterTransitionCallback(*this, callback, end);
  return end;
}

float WidgetBase::HideWithTransition(uint32_t kind, EventFunction callback, float delay_ms) {
  // Cleared so that the next ShowWithTransition plays its transition again.
  state_flags1_ &= ~kFlag1ShownByTransition;
  const float end = kind == kOwnFade ? HideAnimated(0, delay_ms)
                                     : Transition::StartOut(this, kind, 0, 0, delay_ms);
  RegisterTransitionCallback(*this, callback, end);
  // Input goes off at once, but the ratio change waits until end so that the widget is still there
  // while a Transition plays. With end at 0 it is hidden immediately.
  Hide(nullptr, 2, nullptr, end);
  return end;
}

int32_t WidgetBase::ApplyColor(const Vector4& colour) {
  const Vector4 c(Clamp01(colour.x), Clamp01(colour.y), Clamp01(colour.z), Clamp01(colour.w));
  colour_alpha_ = c.w;
  // Pure white packs as all ones whatever the alpha, so white at alpha 0.5 gives 0xFFFFFFFF and
  // the 0.5 is found in colour_alpha_ alone.
  if (c.x == 1.0f && c.y == 1.0f && c.z == 1.0f) {
    packed_colour_ = 0xFFFFFFFF;
    return kWidgetOk;
  }
  const auto byte = [](float v) { return static_cast<uint32_t>(std::trunc(v * 255.0f)) & 0xFF; };
  // x takes the low byte and w the high one: (1, 0, 0, 1) packs to 0xFF0000FF. Fractions are cut,
  // so 0.5 becomes 127.
  packed_colour_ = byte(c.x) | (byte(c.y) << 8) | (byte(c.z) << 16) | (byte(c.w) << 24);
  return kWidgetOk;
}

// Red, green and blue come back in steps of 1/255, so a stored 0.5 reads as about 0.498. Alpha
// comes from its own float, because the packed byte is not reliable for white.
Vector4 WidgetBase::GetColor() const {
  return Vector4(static_cast<float>(packed_colour_ & 0xFF) / 255.0f,
                 static_cast<float>((packed_colour_ >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((packed_colour_ >> 16) & 0xFF) / 255.0f, colour_alpha_);
}

int32_t WidgetBase::SetColor(const Vector4& colour, std::unique_ptr<Timer> timer, uint32_t key,
                             float delay_ms, uint32_t mode, AnimationCallback end,
                             uintptr_t user_word) {
  if (timer == nullptr) {
    (void)StopAnimation(kKeyColour);
    return ApplyColor(colour);
  }
  // The current colour is the start value, already reduced to the packed steps.
  return SetVectorProperty(kKeyColour, colour, std::move(timer), key, delay_ms, mode, end,
                           user_word, PropertyDescriptor::ForKey(kKeyColour), GetColor());
}

int32_t WidgetBase::SetAlpha(std::unique_ptr<Timer> timer, uint32_t key, uint32_t mode, float alpha,
                             float delay_ms, AnimationCallback end, uintptr_t user_word) {
  if (timer == nullptr) {
    (void)StopAnimation(kKeyAlpha);
    return ApplyAlpha(alpha);
  }
  // The start passed here is provisional: ScalarAnimation::Step rereads the alpha when the timer
  // starts, which matters after a delay. The target is passed on without clamping.
  GlobalPtr<ScalarAnimation> animation =
      MakeGlobal<ScalarAnimation>(std::move(timer), this, nullptr, end, user_word,
                                  PropertyDescriptor::ForKey(kKeyAlpha), alpha_, alpha);
  if (animation == nullptr) return kWidgetNoMemory;
  (void)AddAnimationDelayed(NormaliseAnimationKey(key, kKeyAlpha), animation.Detach(), mode,
                            delay_ms);
  return kWidgetOk;
}

}  // namespace qel::widget
