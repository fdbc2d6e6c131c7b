/*
 * Keeps a progress bar's values and turns them into the position, size and brightness of its parts
 * and into the text of a label widget. Setters clamp and store a value, then mark what has to be
 * redone in dirty_; values from other threads wait in the pending fields under ProgressBarLock().
 * Each frame UpdateDrawObjs takes the queued values, passes them through the same setters, and
 * then redoes what is marked dirty. UpdateBar does the geometry for both bars, and bar 0 takes its
 * shadow, signal and glow along with it. Two timer callbacks, SignalStep and FlareStep, change the
 * signal and the glow between those updates.
 */
#include "framework/widget/classes/progress_bar/progressbar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/progress/bar_obj.h"
#include "framework/drawobj/progress/glow_obj.h"
#include "framework/drawobj/progress/progress_signal_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/common_string_hook.h"
#include "framework/widget/classes/common/part_placement.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/progress_bar/progress_label.h"
#include "framework/widget/classes/progress_bar/progress_label_placement.h"
#include "framework/widget/classes/progress_bar/progressbar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kModeReplace = 2;
constexpr uint32_t kFlareCurve = 2;  // t squared
constexpr float kFlareMs = 400.0f;
constexpr uint32_t kNotifyFlags = 0x110000;

// A NaN fails the first comparison and gives 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Gives null when no timer could be allocated. All timers here are made to repeat forever, and the
// mode tells a single run from a loop.
std::unique_ptr<Timer> NewTimer(uint32_t curve, uint32_t mode, float ms) {
  GlobalPtr<Timer> made = MakeGlobal<Timer>(curve, mode, kTimerRepeatForever, ms, nullptr);
  return made ? made.Take() : nullptr;
}


const WidgetClassDescription kProgressbarClass{
    kProgressbarTypeName,
    nullptr,
    &CreateWidgetOf<Progressbar>,
    {&CreateRecordOf<ProgressbarBaseResource>, nullptr, &CreateRecordOf<StyleProgressbar>,
     nullptr, nullptr}};

// A part, or null when the heap has no room (the part is then left out).
template <typename T>
DrawObj* NewPart(uint32_t render_state) {
  // Detach hands the bare pointer to the caller, and InsertPart adopts it.
  GlobalPtr<T> made = MakeGlobal<T>(render_state);
  return made ? made.Detach() : nullptr;
}

}  // namespace

// The mutex is built on the first call, which C++ makes thread-safe for a local static, so the
// first use may come from any thread.
Mutex& ProgressBarLock() {
  static Mutex lock("TovQelProgressBar", 0);
  return lock;
}

const WidgetClassDescription& Progressbar::Description() { return kProgressbarClass; }

// The array order is the drawing order, so the front bar is appended before the base. Only the
// base lacks kDrawObjEntryOwnSize and follows the widget's size; the front bar is sized by
// UpdateBar.
Progressbar::Progressbar(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kEventState;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  (void)AppendDrawObjEntry(this, MakeGlobal<BarObj>(kProgressPartRenderState), kProgressPartFore,
                           kDrawObjEntryOwnSize);
  (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kProgressPartRenderState), kProgressPartBase);
}

Progressbar::~Progressbar() = default;

// ---- Parts.

void Progressbar::InsertPart(uint8_t slot, DrawObj* object, int32_t position) {
  // Null is what NewPart returns when the allocation failed; the bar then works without this part,
  // and that is why every user of a part checks for null.
  if (object == nullptr) return;
  DrawObjEntry entry;
  entry.ref = SharedRef<DrawObj>::Adopt(object);
  if (entry.drawObj() == nullptr) return;
  entry.flags = DrawObjEntryFlags(slot, kDrawObjEntryOwnSize);
  (void)draw_objects_.Insert(position, entry);
}

// Shows or hides a part if it exists. WidgetBase::GetDrawObj is named explicitly here and in the
// layout code, so the lookup stays in this widget and does not go through ResolvePart.
void Progressbar::ShowPart(uint8_t slot, bool on) {
  DrawObj* part = WidgetBase::GetDrawObj(slot);
  if (part == nullptr) return;
  if (on) {
    part->SetVisible(true);
  } else {
    part->SetVisibleWithoutRedraw(false);
  }
}

void Progressbar::CreateBackBar() {
  if (WidgetBase::GetDrawObj(kProgressPartBack) != nullptr) return;
  // Inserting at the front bar's own index puts the back bar just before it, so it is drawn
  // behind.
  InsertPart(kProgressPartBack, NewPart<BarObj>(kProgressPartRenderState),
             FindDrawObjEntry(kProgressPartFore));
  // A back bar made by the style stays hidden until bar mode 1 is set.
  ShowPart(kProgressPartBack, bar_mode_ == 1);
}

void Progressbar::CreateSignal() {
  if (WidgetBase::GetDrawObj(kProgressPartSignal) != nullptr) return;
  GlobalPtr<ProgressSignalObj> made = MakeGlobal<ProgressSignalObj>(kProgressPartRenderState);
  if (made == nullptr) return;
  ProgressSignalObj* signal = made.Detach();
  // Every texture set on it repeats across the bar as its region moves.
  signal->SetRepeatU();
  // The signal goes right after the front bar so that it is drawn over it. An index not below the
  // count means that no front bar was found, and the signal then goes to the end.
  const int32_t fore = FindDrawObjEntry(kProgressPartFore);
  InsertPart(kProgressPartSignal, signal,
             fore < draw_objects_.Count() ? fore + 1 : draw_objects_.Count());
  // SetSignalAnim may have been called before this part existed. Calling it again with the stored
  // flag shows or hides the new part and restarts the animation to match.
  SetSignalAnim(signal_on_ != 0);
}

void Progressbar::CreateGlow() {
  if (WidgetBase::GetDrawObj(kProgressPartGlow) != nullptr) return;
  InsertPart(kProgressPartGlow, NewPart<GlowObj>(kProgressPartRenderState), draw_objects_.Count());
  ShowPart(kProgressPartGlow, glow_on_ != 0);
}

// Index 0 makes this the first part drawn, behind all the others, whichever shadow was created
// first.
void Progressbar::CreateBaseShadow() {
  if (WidgetBase::GetDrawObj(kProgressPartBaseShadow) != nullptr) return;
  InsertPart(kProgressPartBaseShadow, NewPart<PlaneObj>(kProgressPartRenderState), 0);
  ShowPart(kProgressPartBaseShadow, shadow_on_ != 0);
  LayoutBaseShadow();
}

void Progressbar::CreateBarShadow() {
  if (WidgetBase::GetDrawObj(kProgressPartBarShadow) != nullptr) return;
  // The bar shadow belongs directly above the base shadow, or at the very back when there is none.
  const int32_t base_shadow = FindDrawObjEntry(kProgressPartBaseShadow);
  InsertPart(kProgressPartBarShadow, NewPart<PlaneObj>(kProgressPartRenderState),
             base_shadow < draw_objects_.Count() ? base_shadow + 1 : 0);
  ShowPart(kProgressPartBarShadow, shadow_on_ != 0);
  // Bar 0's update also places its shadow, so the new part gets its position and size at once.
  UpdateBar(0, false);
}

void Progressbar::CreatePart(uint8_t slot_id) {
  switch (slot_id) {
    case kProgressPartBack:
      CreateBackBar();
      break;
    case kProgressPartSignal:
      CreateSignal();
      break;
    case kProgressPartGlow:
      CreateGlow();
      break;
    case kProgressPartBaseShadow:
      CreateBaseShadow();
      break;
    case kProgressPartBarShadow:
      CreateBarShadow();
      break;
    default:
      break;
  }
}

WidgetBase* Progressbar::ResolvePart(uint8_t slot_id, uint8_t* out_slot_id) {
  if (slot_id >= kProgressPartCount) return nullptr;
  if (out_slot_id != nullptr) *out_slot_id = slot_id;
  return this;
}

// Like the two methods below, asks ResolvePart who owns the slot, so that an override can send a
// slot to another widget. When the owner is this bar, the base version must be called by name,
// since the virtual call would come straight back here without end.
SharedRef<DrawObj> Progressbar::SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) {
  uint8_t resolved = slot_id;
  WidgetBase* owner = ResolvePart(slot_id, &resolved);
  if (owner == nullptr) return SharedRef<DrawObj>();
  if (owner == this) return WidgetBase::SetDrawObj(ref, resolved);
  return owner->SetDrawObj(ref, resolved);
}

DrawObj* Progressbar::GetDrawObj(uint8_t slot_id) {
  uint8_t resolved = slot_id;
  WidgetBase* owner = ResolvePart(slot_id, &resolved);
  if (owner == nullptr) return nullptr;
  if (owner == this) return WidgetBase::GetDrawObj(resolved);
  return owner->GetDrawObj(resolved);
}

int32_t Progressbar::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  uint8_t resolved = slot_id;
  WidgetBase* owner = ResolvePart(slot_id, &resolved);
  if (owner == nullptr) return kWidgetCallbackRemoved;
  if (owner != this) return owner->SetDrawObjSurface(surface, resolved, index);
  return SetPartTexture(this, RefPtr<Surface>(surface), resolved, index, PartPreparation::kNone);
}

int32_t Progressbar::SetPartColor(const Vector4& colour, uint8_t slot_id) {
  DrawObj* part = GetDrawObj(slot_id);
  if (part == nullptr) return kWidgetRefused;
  part->SetColor(colour);
  return kWidgetOk;
}

int32_t Progressbar::GetPartColor(Vector4* colour, uint8_t slot_id) {
  DrawObj* part = GetDrawObj(slot_id);
  if (part == nullptr || colour == nullptr) return kWidgetRefused;
  *colour = part->GetColorVector();
  return kWidgetOk;
}

// ---- Widget slots.

int32_t Progressbar::GetState() {
  if (IsBeingDeleted()) return state_;
  // A label that is still preparing holds the whole bar back, so the two become ready together.
  if (label_ != nullptr && label_->GetState() == kWidgetStatePreparing) {
    return kWidgetStatePreparing;
  }
  // Readiness is only reported here; state_ itself is not changed.
  if ((state_ == kWidgetStateInitialising || state_ == kWidgetStatePreparing) &&
      HasBusyDrawObj() == 0) {
    return kWidgetStateReady;
  }
  return state_;
}

// The label gets the same colour, but only the bar's own result is returned.
int32_t Progressbar::ApplyColor(const Vector4& colour) {
  const int32_t result = WidgetBase::ApplyColor(colour);
  if (label_ != nullptr) (void)label_->SetColor(colour);
  return result;
}

// The parts with their own size are not resized with the widget, so they are laid out again here,
// without animation. The label only gets its dirty flag and moves with the next ApplyDirty.
void Progressbar::ResizeDrawObjs() {
  WidgetBase::ResizeDrawObjs();
  LayoutBaseShadow();
  UpdateBar(0, false);
  UpdateBar(1, false);
  dirty_ |= kProgressDirtyLabelPosition;
}

void Progressbar::UpdateDrawObjs() {
  if (IsBeingDeleted()) return;
  // Queued values go first because the setters they pass through raise dirty flags, which
  // ApplyDirty then handles in the same frame.
  ApplyPending();
  ApplyDirty();
  WidgetBase::UpdateDrawObjs();
}

// ---- Setters.

float Progressbar::ClampValue(int32_t index, float value) const {
  float v = std::isnan(value) ? minimum_ : value;
  if (index == 0 && bar_mode_ == 1) v = std::min(v, value_[1]);
  v = std::max(v, minimum_);
  return std::min(v, maximum_);
}

int32_t Progressbar::SetBarMode(int32_t mode) {
  if (mode != 0 && mode != 1) return kWidgetClassOutOfRange;
  bar_mode_ = mode;
  // Setting bar 1 to its own value clamps it again and, through SetValueNow, pulls bar 0 down if
  // it is above bar 1. bar_mode_ must already be 1, or IndexAllowed would refuse index 1.
  if (mode == 1) {
    CreateBackBar();
    ShowPart(kProgressPartBack, true);
    (void)SetValueNow(0, 1, value_[1]);
  } else {
    ShowPart(kProgressPartBack, false);
  }
  return kWidgetOk;
}

// Uses SetValueNow because SetValue returns early when the value is unchanged, while the ratios
// and the layout still depend on the new range.
void Progressbar::ReapplyValues() {
  (void)SetValueNow(0, 0, value_[0]);
  (void)SetValueNow(0, 1, value_[1]);  // refused in bar mode 0
}

int32_t Progressbar::SetMax(float maximum) {
  // Written as a negated comparison so that NaN is refused too. A maximum above 0 also keeps the
  // divisions by maximum_ valid.
  if (!(maximum > 0.0f)) return kWidgetClassOutOfRange;
  maximum_ = maximum;
  {
    ScopedLock<Mutex> hold(ProgressBarLock());
    // -1 stands for nothing queued; it lies outside the values the setter accepts. Clearing it
    // keeps an older queued maximum from replacing this one in the next frame.
    pending_max_ = -1.0f;
  }
  min_ratio_ = minimum_ / maximum_;
  ReapplyValues();
  return kWidgetOk;
}

int32_t Progressbar::SetMin(float minimum) {
  // A NaN is refused like any other value outside [0, maximum].
  if (!(minimum >= 0.0f) || minimum > maximum_) return kWidgetClassOutOfRange;
  minimum_ = minimum;
  {
    ScopedLock<Mutex> hold(ProgressBarLock());
    pending_min_ = -1.0f;
  }
  min_ratio_ = minimum_ / maximum_;
  ReapplyValues();
  return kWidgetOk;
}

// Only queues the value; a second call before the next frame replaces the first.
int32_t Progressbar::SetMaxAsync(float maximum) {
  if (!(maximum > 0.0f)) return kWidgetClassOutOfRange;
  ScopedLock<Mutex> hold(ProgressBarLock());
  pending_max_ = maximum;
  return kWidgetOk;
}

// The check against the maximum is left to SetMin when the frame applies the value, since maximum_
// is not guarded by the lock.
int32_t Progressbar::SetMinAsync(float minimum) {
  if (minimum < 0.0f) return kWidgetClassOutOfRange;
  ScopedLock<Mutex> hold(ProgressBarLock());
  pending_min_ = minimum;
  return kWidgetOk;
}

int32_t Progressbar::SetValue(uint8_t animate, int32_t index, float value) {
  if (!IndexAllowed(index)) return kWidgetClassOutOfRange;
  // The comparison uses the clamped value, so asking for 120 on a bar already at its maximum of
  // 100 does nothing and starts no animation.
  if (ClampValue(index, value) == value_[index]) return kWidgetOk;
  return SetValueNow(animate, index, value);
}

int32_t Progressbar::SetValueAsync(uint8_t animate, int32_t index, float value) {
  if (!IndexAllowed(index)) return kWidgetClassOutOfRange;
  ScopedLock<Mutex> hold(ProgressBarLock());
  // Value and animate flag are written under one lock, so the frame cannot pair a new value with
  // an old flag.
  pending_value_[index] = value;
  pending_animate_[index] = animate;
  return kWidgetOk;
}

// Stores the value even if it is unchanged, and works out its ratio and dirty flags again. Without
// animation the bar is placed at once and UpdateBar clears its flag; with animation the flag stays
// set and ApplyDirty starts the move in the next frame. The label text waits for the frame in both
// cases.
int32_t Progressbar::SetValueNow(uint8_t animate, int32_t index, float value) {
  if (!IndexAllowed(index)) return kWidgetClassOutOfRange;
  value_[index] = ClampValue(index, value);
  {
    ScopedLock<Mutex> hold(ProgressBarLock());
    pending_value_[index] = -1.0f;
  }
  // The ratio is taken from zero, not from the minimum: 60 in a range of 20 to 100 gives 0.6.
  // UpdateBar subtracts min_ratio_ to get the visible length.
  ratio_[index] = value_[index] / maximum_;
  dirty_ |= (1u << index) | kProgressDirtyLabelText;
  if (animate == 0) UpdateBar(index, false);
  // Keeps bar 0 from being longer than bar 1: lowering bar 1 from 80 to 50 while bar 0 is at 70
  // brings bar 0 to 50 with the same animate flag.
  if (index == 1 && value_[0] > value_[1]) (void)SetValue(animate, 0, value_[1]);
  return kWidgetOk;
}

float Progressbar::GetValue(int32_t index) {
  if (index != 0 && index != 1) {
    return static_cast<float>(static_cast<uint32_t>(kWidgetClassOutOfRange));
  }
  return value_[index];
}

int32_t Progressbar::SetAnimation(int32_t curve, float time_ms) {
  if (!(time_ms > 0.0f)) return kWidgetClassOutOfRange;
  anim_time_ = time_ms;
  anim_curve_ = curve;
  return kWidgetOk;
}

// The pointer is kept and used by GetState, ApplyColor and the label updates, so the label must
// stay alive until ClearLabelWidget is called or another label takes its place.
int32_t Progressbar::SetLabelWidget(WidgetBase* label) {
  if (label == nullptr) return kWidgetClassOutOfRange;
  label_ = label;
  dirty_ |= kProgressDirtyLabelText | kProgressDirtyLabelPosition;
  return kWidgetOk;
}

int32_t Progressbar::ClearLabelWidget() {
  label_ = nullptr;
  return kWidgetOk;
}

int32_t Progressbar::SetLabelMode(int32_t mode) {
  if (mode < 0 || mode > 3) return kWidgetClassOutOfRange;
  label_mode_ = mode;
  dirty_ |= kProgressDirtyLabelText;
  return kWidgetOk;
}

int32_t Progressbar::SetLabelPosMode(int32_t mode) {
  if (mode < 0 || mode > kLabelNotMoved) return kWidgetClassOutOfRange;
  label_pos_mode_ = mode;
  dirty_ |= kProgressDirtyLabelPosition;
  return kWidgetOk;
}

// Any margin is accepted; a negative one moves the label inward from the edge.
int32_t Progressbar::SetLabelMargin(float margin) {
  label_margin_ = margin;
  dirty_ |= kProgressDirtyLabelPosition;
  return kWidgetOk;
}

// ---- The frame.

void Progressbar::ApplyPending() {
  float maximum;
  float minimum;
  float values[2];
  uint8_t animate[2];
  {
    ScopedLock<Mutex> hold(ProgressBarLock());
    maximum = std::exchange(pending_max_, -1.0f);
    minimum = std::exchange(pending_min_, -1.0f);
    values[0] = std::exchange(pending_value_[0], -1.0f);
    values[1] = std::exchange(pending_value_[1], -1.0f);
    // The flags need no reset, as they are read only together with a value that was queued with
    // them.
    animate[0] = pending_animate_[0];
    animate[1] = pending_animate_[1];
  }
  // The maximum goes before the minimum, because SetMin checks against it. With an old maximum of
  // 100, a queued pair of 200 and 150 is accepted only in this order. The values come last so that
  // they are clamped to the new range.
  if (maximum >= 0.0f) (void)SetMax(maximum);
  if (minimum >= 0.0f) (void)SetMin(minimum);
  for (int32_t i = 0; i < 2; ++i) {
    if (values[i] >= 0.0f) (void)SetValue(animate[i], i, values[i]);
  }
}

void Progressbar::ApplyDirty() {
  if (dirty_ == 0) return;
  // A bar set without animation has already been placed and its flag cleared, so the flags left
  // here normally come from animated changes. Each update clears its own flag.
  if ((dirty_ & kProgressDirtyBar0) != 0) UpdateBar(0, true);
  if ((dirty_ & kProgressDirtyBar1) != 0) UpdateBar(1, true);
  if ((dirty_ & kProgressDirtyLabelText) != 0) UpdateLabelText();
  if ((dirty_ & kProgressDirtyLabelPosition) != 0) UpdateLabelPosition();
}

// The qualified name reaches the free function that this member hides. A null motion sets the part
// at once; a null size leaves the size alone.
void Progressbar::PlacePart(uint8_t slot, const Vector4& position, const Vector4* size,
                            bool animate) {
  const PartMotion motion{static_cast<uint32_t>(anim_curve_), anim_time_};
  qel::widget::PlacePart(this, slot, position, size, animate ? &motion : nullptr);
}

void Progressbar::UpdateBar(int32_t index, bool animate) {
  if (index != 0 && index != 1) return;
  dirty_ &= ~(1u << index);
  // Index 0 is part 1, the front bar, and index 1 is part 2, the back bar.
  const auto slot = static_cast<uint8_t>(index + 1);
  if (WidgetBase::GetDrawObj(slot) == nullptr) return;
  const float w = size_.x;
  const float h = size_.y;
  const Vector4& o = origin_offset_;
  const float r0 = min_ratio_;
  const float r = ratio_[index];
  // The bar runs from the minimum's ratio to the value's, and a part's position is its centre.
  // With width 200, origin 0, min_ratio_ 0.2 and ratio 0.6, the bar is 80 wide and centred at 200
  // * (0.2 - 0.5) + 40 = -20, so it spans -60 to 20.
  const Vector4 bar_size(w * (r - r0), h, size_.z, size_.w);
  const Vector4 bar_pos(o.x + w * (r0 - 0.5f) + 0.5f * bar_size.x, o.y, o.z, o.w);
  PlacePart(slot, bar_pos, &bar_size, animate);
  if (index != 0) return;

  if (WidgetBase::GetDrawObj(kProgressPartBarShadow) != nullptr) {
    const Vector4 pos(bar_pos.x + shadow_offset_.x, bar_pos.y + shadow_offset_.y, bar_pos.z,
                      bar_pos.w);
    // The margin is added to the whole size, so a margin of 4 lets the shadow stand out by 2 on
    // each side, before the offset.
    const Vector4 size(bar_size.x + shadow_margin_.x, bar_size.y + shadow_margin_.y, bar_size.z,
                       bar_size.w);
    PlacePart(kProgressPartBarShadow, pos, &size, animate);
  }
  DrawObj* signal = WidgetBase::GetDrawObj(kProgressPartSignal);
  if (signal != nullptr && signal->IsKindOf(ProgressSignalObj::kTypeName)) {
    PlacePart(kProgressPartSignal, bar_pos, &bar_size, animate);
    // The signal fades in over the first fifth of the widget's width: in a widget 200 wide, a bar
    // of 20 gives 0.5 and one of 40 or more gives 1. The lower bound of 1 prevents a division by
    // zero.
    static_cast<GlowObj*>(signal)->intensity =
        Clamp01(bar_size.x / (std::max(w, 1.0f) * 0.2f));
  }
  DrawObj* glow_part = WidgetBase::GetDrawObj(kProgressPartGlow);
  if (glow_part == nullptr || !glow_part->IsKindOf(GlowObj::kTypeName)) return;
  // A flare still running is finished first, because FlareStep writes the same intensity that is
  // set below.
  auto* glow = static_cast<GlowObj*>(glow_part);
  (void)FinishAnimation(kProgressFlareKey);
  // Half the length beyond the centre is the leading end; in the example above, -20 + 40 = 20.
  const Vector4 end(bar_pos.x + 0.5f * bar_size.x, bar_pos.y, bar_pos.z, bar_pos.w);
  PlacePart(kProgressPartGlow, end, nullptr, animate);
  Vector4 lo;
  Vector4 hi;
  glow->GetBounds(&lo, &hi);
  // The glow is dimmed while the bar is shorter than the glow is wide: a bar of 10 with a glow 40
  // wide gives 0.25.
  const float intensity = Clamp01(bar_size.x / std::max(hi.x - lo.x, 1.0f));
  glow->intensity = intensity;
  // The exact comparison works because ClampValue caps the value at maximum_ itself, and a number
  // divided by itself is exactly 1.
  if (ratio_[index] != 1.0f) return;
  // The flare fades from the current intensity, which travels to FlareStep as the bit pattern of
  // the float in the animation's user word.
  GlobalPtr<WidgetAnimation> made = MakeGlobal<WidgetAnimation>(
      NewTimer(kFlareCurve, kTimerModeOnce, kFlareMs), this, &Progressbar::FlareStep, nullptr,
      std::bit_cast<uint32_t>(intensity));
  if (made == nullptr) return;
  WidgetAnimation* flare = made.Detach();
  // An animated bar needs anim_time_ to reach the end, so the flare waits that long.
  if (animate) {
    (void)AddAnimationDelayed(kProgressFlareKey, flare, 0, anim_time_);
  } else {
    (void)AddAnimation(kProgressFlareKey, flare, 0);
  }
}

void Progressbar::FlareStep(Timer* timer, WidgetAnimation* animation, WidgetBase* widget,
                            uintptr_t, uintptr_t) {
  Progressbar* bar = From(widget);
  if (bar == nullptr || timer == nullptr || animation == nullptr) return;
  DrawObj* part = bar->WidgetBase::GetDrawObj(kProgressPartGlow);
  if (part == nullptr || !part->IsKindOf(GlowObj::kTypeName)) return;
  // Turns the user word back into the float that UpdateBar stored. A start of 0.8 at timer value
  // 0.25 gives 0.6; at 1 the glow is dark, until UpdateBar sets the intensity again.
  const float start = std::bit_cast<float>(static_cast<uint32_t>(animation->userWord));
  static_cast<GlowObj*>(part)->intensity = Clamp01((1.0f - timer->value()) * start);
}

// Sized from the whole widget, not from the filled length, so a value change does not touch it. It
// does nothing without the part, so callers need not check.
void Progressbar::LayoutBaseShadow() {
  DrawObj* shadow = WidgetBase::GetDrawObj(kProgressPartBaseShadow);
  if (shadow == nullptr) return;
  shadow->SetPos(Vector4(shadow_offset_.x, shadow_offset_.y, 0.0f, 0.0f));
  shadow->SetSize(Vector4(size_.x + shadow_margin_.x, size_.y + shadow_margin_.y, size_.z,
                          size_.w));
}

void Progressbar::UpdateLabelText() {
  dirty_ &= ~kProgressDirtyLabelText;
  if (label_ == nullptr) return;
  WString text;
  switch (label_mode_) {
    case 0: {
      const char16_t* pattern = CommonStrings::Get(ResourceId(kProgressPercentString));
      uint32_t length = 0;
      while (pattern[length] != 0) ++length;
      // The percentage is of the maximum and ignores the minimum: 50 in a range of 50 to 100 shows
      // 50 although the bar has no length. Truncation keeps 99.9 at 99.
      text = ExpandPercentTemplate(pattern, length, TruncateToInt32(ratio_[0] * 100.0f));
      break;
    }
    case 1:
      text = FormatCount(TruncateToInt32(value_[0]), TruncateToInt32(maximum_));
      break;
    case 2: {
      // The application writes the text in its callback, so the method returns without calling
      // SetString.
      WidgetEvent event(kEventNotify, kNotifyFlags, 0, 0, 0, 0, 0, 0);
      (void)FireCallback(kProgressCustomLabelCallback, &event);
      return;
    }
    case 3: {
      // Counts steps from 1: with a maximum of 5, value 0 shows "1/5", and both 4 and 5 show
      // "5/5". A maximum of 1 or less leaves nothing to count, so the label is hidden.
      const int32_t n = TruncateToInt32(maximum_);
      if (n <= 1) {
        label_->state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
        (void)label_->HideAnimated(1, 0.0f);
        label_->Hide(nullptr, 0, nullptr, 0.0f);
        return;
      }
      // The flag is cleared when the label is hidden above, so ShowAnimated runs only on the
      // change from hidden to shown and not at every text update.
      if ((label_->state_flags1_ & kFlag1ShownByTransition) == 0) {
        label_->state_flags1_ |= kFlag1ShownByTransition;
        (void)label_->ShowAnimated(1, 0.0f);
      }
      label_->Show(nullptr, 0, nullptr, 0.0f);
      // The sum is made in 64 bits because the truncated value can be the largest 32-bit integer.
      const int64_t step = static_cast<int64_t>(TruncateToInt32(value_[0])) + 1;
      text = FormatCount(static_cast<int32_t>(std::min<int64_t>(step, n)), n);
      break;
    }
    default:
      return;
  }
  (void)label_->SetString(text.Data());
}

void Progressbar::UpdateLabelPosition() {
  dirty_ &= ~kProgressDirtyLabelPosition;
  if (label_ == nullptr || label_pos_mode_ < 0 || label_pos_mode_ >= kLabelNotMoved) return;
  const LabelPlacement& p = kLabelPlacements[label_pos_mode_];
  const float m = label_margin_;
  const Vector4& o = origin_offset_;
  // Mode 2 with width 200, margin 5 and origin 0 puts the label at x = 100 + 5 = 105, just outside
  // the positive-x edge, at the bar's middle height.
  const Vector4 position(o.x + p.fx * size_.x * 0.5f + p.mx * m,
                         o.y + p.fy * size_.y * 0.5f + p.my * m, o.z, o.w);
  (void)label_->SetPosition(position);
  (void)label_->SetAlign(p.ax, p.ay, 0);
}

// The flag is stored even if the signal part is missing, so CreateSignal can pick it up later. The
// old run is finished first, so calling this again restarts the signal with the current
// signal_anim_time_.
void Progressbar::SetSignalAnim(bool on) {
  signal_on_ = on ? 1 : 0;
  ShowPart(kProgressPartSignal, on);
  (void)FinishAnimation(kProgressSignalKey);
  if (!on) return;
  GlobalPtr<WidgetAnimation> made = MakeGlobal<WidgetAnimation>(
      NewTimer(0, kTimerModeLoop, signal_anim_time_), this, &Progressbar::SignalStep, nullptr, 0);
  if (made == nullptr) return;
  WidgetAnimation* run = made.Detach();
  (void)AddAnimation(kProgressSignalKey, run, kModeReplace);
}

void Progressbar::SignalStep(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                             uintptr_t) {
  Progressbar* bar = From(widget);
  if (bar == nullptr || timer == nullptr) return;
  DrawObj* part = bar->WidgetBase::GetDrawObj(kProgressPartSignal);
  if (part == nullptr || !part->IsKindOf(PlaneObj::kTypeName)) return;
  auto* signal = static_cast<PlaneObj*>(part);
  Surface* texture = signal->TextureAt(0);
  // The width is the divisor below. A bar 300 wide with a texture 100 wide shows a region 3
  // textures long, which relies on the repeat mode set in CreateSignal.
  if (texture == nullptr || texture->GetWidth() <= 0) return;
  // One texel per unit of width: the texture runs across once a period.
  signal->SetTexRegion(Vector4(timer->value(), 0.0f,
                               signal->GetSize().x / static_cast<float>(texture->GetWidth()),
                               1.0f));
}

// The flag is kept for shadows created later, which take their visibility from it.
void Progressbar::SetShadowVisible(bool on) {
  shadow_on_ = on ? 1 : 0;
  ShowPart(kProgressPartBaseShadow, on);
  ShowPart(kProgressPartBarShadow, on);
}

}  // namespace qel::widget
