/*
 * Keeps a group of radio buttons exclusive and moves an optional slider widget onto the chosen
 * one. A button's change enters through OnButtonChanged, which unchecks the others at its depth,
 * records the selection and fades the slider in or out. UpdateDrawObjs then compares the slider's
 * size and target position with the selection's and starts eased moves where they differ. Both
 * widgets are borrowed, so each pointer is paired with a destroy callback, which the Forget
 * methods take off again before they drop the pointer.
 */
#include "framework/widget/classes/radio_box/radio_box.h"

#include <memory>

#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/radio_box/radio_box_base_resource.h"
#include "framework/widget/classes/radio_button/radio_button.h"
#include "framework/widget/records/destroy_callbacks.h"

namespace qel::widget {
namespace {

constexpr float kSliderMs = 100.0f;
constexpr uint32_t kCurveLinear = 0;
constexpr uint32_t kCurveEaseOut = 0x15;
constexpr uint32_t kReplace = 2;

// Makes a new timer for each call, since the caller moves it into the animation that uses it. The
// result is null when none could be made, so a caller that reads it must check first.
std::unique_ptr<Timer> SliderTimer(uint32_t curve) {
  GlobalPtr<Timer> made =
      MakeGlobal<Timer>(curve, kTimerModeOnce, kTimerRepeatForever, kSliderMs, nullptr);
  return made ? made.Take() : nullptr;
}

// Unchecks every radio button `depth` levels below `widget` (0: its
// children), in child-list order, but `keep`.
void UncheckAtDepth(WidgetBase* widget, int32_t depth, RadioButton* keep) {
  for (WidgetBase* c = widget->first_child_; c != nullptr; c = c->next_sibling_) {
    if (depth > 0) {
      UncheckAtDepth(c, depth - 1, keep);
    } else if (c != keep && c->IsKindOf(RadioButton::StaticTypeName()) != 0) {
      static_cast<RadioButton*>(c)->Uncheck();
    }
  }
}

// Whether `w` is still linked below `widget`; `w` itself is never read, so
// it may already be gone (a widget deleted without Destroy leaves its
// parent's list but calls no destroy callback).
bool HoldsDescendant(const WidgetBase* widget, const WidgetBase* w) {
  for (const WidgetBase* c = widget->first_child_; c != nullptr; c = c->next_sibling_) {
    if (c == w || HoldsDescendant(c, w)) return true;
  }
  return false;
}

// The comparison is exact, with no tolerance: the smallest difference in any component makes
// UpdateDrawObjs start a new move.
bool SameVector(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

const WidgetClassDescription kRadioBoxClass{
    kRadioBoxTypeName, nullptr, &CreateWidgetOf<RadioBox>,
    {&CreateRecordOf<RadioBoxBaseResource>, nullptr, nullptr, nullptr, nullptr}};

}  // namespace

const WidgetClassDescription& RadioBox::Description() { return kRadioBoxClass; }

RadioBox::RadioBox(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  child_hit_block_ = 0;
  pre_hit_mode_ = 2;
  post_hit_mode_ = 2;
}

RadioBox::~RadioBox() {
  // Deleted without Destroy, the box may outlive neither: a descendant
  // deleted first left the box's tree but not the box's pointer.
  if (selected_ != nullptr && !HoldsDescendant(this, selected_)) selected_ = nullptr;
  if (slider_ != nullptr && !HoldsDescendant(this, slider_)) slider_ = nullptr;
  // A pointer cleared above makes its Forget call return at once, so no destroy list of a widget
  // that is already gone is touched.
  ForgetSelection();
  ForgetSlider();
}

void RadioBox::Destroy() {
  ForgetSelection();
  ForgetSlider();
  // Runs last, so that a selection or slider destroyed during the base's step no longer calls back
  // into this box.
  WidgetBase::Destroy();
}

// Drops only the link: the button stays checked and the slider stays as it is. The callback and
// box address given here must match those given to AppendDestroyCallback.
void RadioBox::ForgetSelection() {
  if (selected_ == nullptr) return;
  EraseDestroyCallback(selected_, &RadioBox::SelectedDestroyedCallback,
                       reinterpret_cast<uintptr_t>(this));
  selected_ = nullptr;
}

void RadioBox::ForgetSlider() {
  if (slider_ == nullptr) return;
  EraseDestroyCallback(slider_, &RadioBox::SliderDestroyedCallback,
                       reinterpret_cast<uintptr_t>(this));
  slider_ = nullptr;
}

void RadioBox::SelectedDestroyedCallback(WidgetBase* widget, uintptr_t box) {
  auto* self = reinterpret_cast<RadioBox*>(box);
  self->OnSelectedDestroyed(RadioButton::From(widget));
}

void RadioBox::SliderDestroyedCallback(WidgetBase* widget, uintptr_t box) {
  auto* self = reinterpret_cast<RadioBox*>(box);
  // The comparison leaves a slider set in the meantime alone if the widget going away is not the
  // current one.
  if (self->slider_ == widget) self->slider_ = nullptr;
}

void RadioBox::SetSlider(WidgetBase* slider) {
  if (slider == nullptr) return;
  // The former slider is unhooked before the pointer is overwritten; otherwise its destroy list
  // would keep this box's address.
  ForgetSlider();
  slider_ = slider;
  AppendDestroyCallback(slider_, &RadioBox::SliderDestroyedCallback,
                        reinterpret_cast<uintptr_t>(this));
  // With the flag cleared, the next FadeSliderIn goes through ShowAnimated again.
  slider_->state_flags1_ &= ~kFlag1ShownByTransition;
  (void)slider_->HideAnimated(1, 0.0f);
  slider_->Hide(nullptr, kReplace, nullptr, 0.0f);
}

// Needs a slider; the callers check for one.
void RadioBox::FadeSliderOut() {
  std::unique_ptr<Timer> timer = SliderTimer(kCurveLinear);
  // The duration is read here because the next Hide takes the timer away, leaving the local
  // pointer null. Without a timer the duration is 0.
  slider_->state_flags1_ &= ~kFlag1ShownByTransition;
  (void)slider_->HideAnimated(1, timer != nullptr ? timer->duration() : 0.0f);
  slider_->Hide(std::move(timer), kReplace, nullptr, 0.0f);
}

void RadioBox::FadeSliderIn() {
  (void)slider_->FinishAnimation(kKeyAlpha);
  std::unique_ptr<Timer> timer = SliderTimer(kCurveLinear);
  // ShowAnimated runs only when the flag is clear, as SetSlider and FadeSliderOut leave it. A
  // second fade-in with no hide between them goes straight to Show.
  if ((slider_->state_flags1_ & kFlag1ShownByTransition) == 0) {
    slider_->state_flags1_ |= kFlag1ShownByTransition;
    (void)slider_->ShowAnimated(1, 0.0f);
  }
  slider_->Show(std::move(timer), kReplace, nullptr, 0.0f);
}

// The callback is not erased here, since it is the button's own destroy list that is calling.
void RadioBox::OnSelectedDestroyed(RadioButton* button) {
  selected_ = nullptr;
  if (slider_ != nullptr) FadeSliderOut();
}

void RadioBox::OnButtonChanged(RadioButton* button) {
  if (button == nullptr) return;
  if (!button->checked()) {
    ForgetSelection();
    if (slider_ != nullptr) {
      (void)slider_->FinishAnimation(kKeyAlpha);
      FadeSliderOut();
    }
    return;
  }
  // The old selection goes before the others are unchecked, and the new one is stored only
  // afterwards. A button that goes off reports back into this method, whose branch above clears
  // selected_; storing the new button earlier would lose it again.
  ForgetSelection();
  int32_t depth = 0;
  // Counts the widgets between button and box: a button directly in the box gives 0, one inside a
  // panel in the box gives 1, and UncheckAtDepth then looks one level below each child.
  for (WidgetBase* w = button->parent_; w != nullptr && w != this; w = w->parent_) ++depth;
  UncheckAtDepth(this, depth, button);
  selected_ = button;
  AppendDestroyCallback(button, &RadioBox::SelectedDestroyedCallback,
                        reinterpret_cast<uintptr_t>(this));
  if (slider_ == nullptr) return;
  // selected_ must be set by now, because FollowTarget reads it. A slider still partly visible is
  // not moved here; the next UpdateDrawObjs eases it over.
  if (slider_->show_ratio_ == 0.0f) {
    (void)slider_->SetSize(button->GetSize(0));
    (void)slider_->SetPosition(FollowTarget());
  }
  FadeSliderIn();
}

// Needs both the slider and the selection. Their world matrices are brought up to date first, as
// either may have moved since it was last computed.
Vector4 RadioBox::FollowTarget() {
  if ((slider_->transform_dirty_ & (kLocalDirty | kWorldDirty)) != 0) slider_->UpdateWorldMatrix();
  if ((selected_->transform_dirty_ & (kLocalDirty | kWorldDirty)) != 0) {
    selected_->UpdateWorldMatrix();
  }
  const Matrix4& b = selected_->world_matrix_;
  const Vector4 t(b.m[12], b.m[13], b.m[14], b.m[15]);
  const Matrix4& w = slider_->world_matrix_;
  float target[3];
  for (int i = 0; i < 3; ++i) {
    // Each component is one row of the slider's world matrix dotted with the button's translation.
    // For an unrotated, unscaled slider, row 0 is (1, 0, 0, 0), so a button at (30, 10, 0, 1)
    // gives x = 30 wherever the slider stands.
    target[i] = w.m[i * 4 + 0] * t.x + w.m[i * 4 + 1] * t.y + w.m[i * 4 + 2] * t.z +
                w.m[i * 4 + 3] * t.w;
  }
  // The fourth component would be the slider's own translation dotted with
  // the target, which changes as the slider moves: the slider would be sent
  // after a new target every frame and never arrive. It keeps its own.
  return Vector4(target[0], target[1], target[2], slider_->GetPosition(1).w);
}

void RadioBox::UpdateDrawObjs() {
  if (pending_slider_.id != 0) {
    // A slider set in the meantime wins over the pending name, which is dropped either way so that
    // the search is not repeated each frame.
    WidgetBase* named = slider_ == nullptr ? FindChild(pending_slider_, 0) : nullptr;
    pending_slider_ = ResourceId();
    if (named != nullptr) SetSlider(named);
  }
  if (selected_ != nullptr && slider_ != nullptr) {
    const Vector4 size = selected_->GetSize(1);
    if (!SameVector(size, slider_->GetSize(1))) {
      (void)slider_->FinishAnimation(kKeySize);
      (void)slider_->SetSize(size, SliderTimer(kCurveEaseOut), kKeySize);
    }
    const Vector4 target = FollowTarget();
    if (!SameVector(target, slider_->GetPosition(1))) {
      (void)slider_->FinishAnimation(kKeyPosition);
      (void)slider_->SetPosition(target, SliderTimer(kCurveEaseOut), kKeyPosition);
    }
  }
  // The base step comes last, so it runs after this frame's slider changes have been started.
  WidgetBase::UpdateDrawObjs();
}

}  // namespace qel::widget
