/*
 * Turns a content length, a view length and a scroll position into the size and place of a slider
 * inside a bar. Setters for those three go through Recompute, which clamps them and derives
 * ratios; it ends in UpdateSlider, which sizes and moves the slider and then refits the jet tail.
 * Setters that change only geometry call UpdateSlider directly. Draw objects are reached through
 * ResolvePart, which maps a part number to the bar or slider widget and a slot on it.
 */
#include "framework/widget/classes/scrollbar/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/common/part_widgets.h"
#include "framework/widget/classes/scrollbar/scrollbar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kSliderMoveMode = 2;  // replaces a running move

const WidgetClassDescription kScrollbarClass{
    kScrollbarTypeName,
    nullptr,
    &CreateWidgetOf<Scrollbar>,
    {&CreateRecordOf<ScrollbarBaseResource>, nullptr, &CreateRecordOf<StyleScrollbar>, nullptr,
     nullptr}};

}  // namespace

// Does nothing when the object is null or already in the wanted state. The two directions differ:
// switching on uses the ordinary setter, switching off the one without a redraw.
void SwitchDrawObj(DrawObj* object, bool on) {
  if (object == nullptr || object->IsVisible() == on) return;
  if (on) {
    object->SetVisible(true);
  } else {
    object->SetVisibleWithoutRedraw(false);
  }
}

// ---- The slider.

void ScrollbarSlider::ResizeDrawObjs() { ResizeSliderParts(this); }

// ---- The bar.

const WidgetClassDescription& Scrollbar::Description() { return kScrollbarClass; }

Scrollbar::Scrollbar(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kEventState;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPlaneRenderState), 0);
  GlobalPtr<ScrollbarSlider> made_slider = MakeGlobal<ScrollbarSlider>(this);
  // The slider stays null if it could not be made, which is why the methods below test it before
  // use.
  slider_ = made_slider ? made_slider.Detach() : nullptr;
  // GetState and ApplyColor work on this list, so a slider left out of it would miss both.
  if (slider_ != nullptr && parts_.Resize(1, nullptr)) parts_[0] = slider_;
}

int32_t Scrollbar::GetState() { return PartWidgetsState(this, parts_); }

int32_t Scrollbar::ApplyColor(const Vector4& colour) {
  return ColourPartWidgets(this, parts_, colour);
}

void Scrollbar::ResizeDrawObjs() {
  WidgetBase::ResizeDrawObjs();
  // The slider's length and place are shares of the bar's size, so they go stale whenever the bar
  // is resized.
  UpdateSlider(false);
}

// The track and the slider are each slot 0 of their own widget, while the jet tail and the glow
// sit on the slider under their part number. An unknown part returns null and leaves slot_id
// unwritten.
WidgetBase* Scrollbar::ResolvePart(int32_t part, uint8_t* slot_id) {
  uint8_t slot = 0;
  WidgetBase* owner = nullptr;
  switch (part) {
    case kBarPartTrack:
      owner = this;
      break;
    case kBarPartSlider:
      owner = slider_;
      break;
    case kBarPartJetTail:
    case kBarPartSliderGlow:
      owner = slider_;
      slot = static_cast<uint8_t>(part);
      break;
    default:
      return nullptr;
  }
  if (slot_id != nullptr) *slot_id = slot;
  return owner;
}

DrawObj* Scrollbar::PartDrawObj(int32_t part) { return GetDrawObj(static_cast<uint8_t>(part)); }

SharedRef<DrawObj> Scrollbar::SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  return ResolvedPartSetDrawObj(this, owner, ref, slot_id, slot);
}

DrawObj* Scrollbar::GetDrawObj(uint8_t slot_id) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  return ResolvedPartDrawObj(this, owner, slot_id, slot);
}

int32_t Scrollbar::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  return ResolvedPartSurface(this, owner, surface, slot_id, slot, index);
}

int32_t Scrollbar::SetPartColor(const Vector4& colour, int32_t part) {
  return SetDrawObjColour(PartDrawObj(part), colour);
}

int32_t Scrollbar::GetPartColor(Vector4* colour, int32_t part) {
  return GetDrawObjColour(PartDrawObj(part), colour);
}

void Scrollbar::CreateSwitchedOffPart(WidgetBase* owner, uint8_t slot_id, uint32_t entry_flags) {
  // A part that already exists is kept, so creating it twice is harmless. The qualified call looks
  // at the owner's own entries and bypasses any override of GetDrawObj.
  if (owner == nullptr || owner->WidgetBase::GetDrawObj(slot_id) != nullptr) return;
  DrawObj* part =
      AppendDrawObjEntry(owner, MakeGlobal<PlaneObj>(kPlaneRenderState), slot_id, entry_flags);
  if (part != nullptr) part->SetVisibleWithoutRedraw(false);
}

void Scrollbar::CreateJetTail() {
  CreateSwitchedOffPart(slider_, kBarPartJetTail, kDrawObjEntryDefault);
  if (slider_ != nullptr) slider_->ResizeDrawObjs();
  // Comes after the resize so that the tail's own length and offset are the ones that last.
  UpdateJetTail();
}

void Scrollbar::CreateSliderGlow() {
  CreateSwitchedOffPart(slider_, kBarPartSliderGlow, kDrawObjEntryDefault);
  if (slider_ != nullptr) slider_->ResizeDrawObjs();
}

void Scrollbar::SetJetTailEnabled(bool on) { SetPartEnabled(kBarPartJetTail, on); }

void Scrollbar::SetPartEnabled(int32_t part, bool on) { SwitchDrawObj(PartDrawObj(part), on); }

void Scrollbar::SetJetTailLength(float length) {
  jet_tail_length_ = length;
  UpdateJetTail();
}

int32_t Scrollbar::SetScrollType(int32_t type) {
  // Type 0 is vertical and 1 horizontal.
  if (type < 0 || type > 1) return kWidgetClassOutOfRange;
  scroll_type_ = type;
  UpdateSlider(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetSliderSize(const Vector4& size) {
  slider_size_ = size;
  UpdateSlider(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetMinSize(float size) {
  min_size_ = size;
  UpdateSlider(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetContentLength(float length) {
  // Written as a negated test so that NaN is refused along with zero and negatives; Recompute
  // divides by this length.
  if (!(length > 0.0f)) return kWidgetClassOutOfRange;
  content_length_ = length;
  Recompute(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetViewLength(float length) {
  if (!(length > 0.0f)) return kWidgetClassOutOfRange;
  view_length_ = length;
  Recompute(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetScrollPosition(float position, bool animate) {
  // A NaN position would stay NaN through the clamp and place the slider
  // nowhere: it is taken as the start.
  scroll_position_ = std::isnan(position) ? 0.0f : position;
  Recompute(animate);
  return kWidgetOk;
}

int32_t Scrollbar::SetAnimation(float time_ms, uint32_t curve) {
  // A refused time leaves the stored curve unchanged as well. Accepted values take effect at the
  // next animated move.
  if (!(time_ms > 0.0f)) return kWidgetClassOutOfRange;
  animation_time_ = time_ms;
  animation_curve_ = curve;
  return kWidgetOk;
}

// Content 1000, view 250 and position 500 give a slider ratio of 0.25, a position ratio of 0.5 and
// a half free ratio of 0.375. The clamped values replace the stored ones, so a position of 1200 is
// kept as 750.
void Scrollbar::Recompute(bool animate) {
  // Must precede the position clamp: it keeps content minus view from going negative, which would
  // push the position below 0.
  view_length_ = std::min(view_length_, content_length_);
  scroll_position_ = std::max(scroll_position_, 0.0f);
  scroll_position_ = std::min(scroll_position_, content_length_ - view_length_);
  effective_length_ = content_length_;
  slider_ratio_ = view_length_ / content_length_;
  position_ratio_ = scroll_position_ / content_length_;
  half_free_ratio_ = (1.0f - slider_ratio_) * 0.5f;
  UpdateSlider(animate);
}

// Lengthens a slider that would be shorter than min_size_ and stretches the effective length so
// that the scroll range still ends at the bar's end. It works from the stored lengths, not from
// the ratios, so repeated calls do not add up.
void Scrollbar::ApplyMinSize() {
  if (!(min_size_ > 0.0f)) return;
  const float bar_length = BarLength();
  // The minimum is capped at half the bar, which also keeps the divisor below at 0.5 or more. A
  // bar shorter than 1 gets no minimum, avoiding a division by zero.
  const float minimum = bar_length < 1.0f ? 0.0f : std::min(min_size_ / bar_length, 0.5f);
  if (!(minimum * content_length_ > view_length_)) return;
  // With a minimum of 0.2, content 1000 and view 100, this is 900 / 0.8 = 1125. The last position,
  // 900, then gives a ratio of 0.8, and 0.8 plus the slider's 0.2 fills the bar exactly.
  effective_length_ = (content_length_ - view_length_) / (1.0f - minimum);
  slider_ratio_ = minimum;
  position_ratio_ = scroll_position_ / effective_length_;
  half_free_ratio_ = (1.0f - minimum) * 0.5f;
}

void Scrollbar::UpdateSlider(bool animate) {
  if (slider_ == nullptr) return;
  (void)slider_->FinishAnimation(kKeyPosition);
  // Has to run before the size and position are worked out, since both use the ratios it may
  // replace.
  ApplyMinSize();
  Vector4 size = slider_size_;
  const float bar_length = BarLength();
  if (scroll_type_ == 0) {
    size.y = bar_length * slider_ratio_;
  } else {
    size.x = bar_length * slider_ratio_;
  }
  // A component of zero or less takes the bar's own size, so a slider size with x left at 0 is as
  // wide as a vertical bar.
  if (size.x <= 0.0f) size.x = size_.x;
  if (size.y <= 0.0f) size.y = size_.y;
  if (size.z <= 0.0f) size.z = size_.z;
  Vector4 position = GetOriginOffset(0);
  if (scroll_type_ == 0) {
    // Offsets run from the bar's centre with y upwards, hence the opposite sign to the horizontal
    // case. For a bar 200 high and ratios 0.375 and 0.5 the slider's centre lies 25 below the
    // middle; at position 0 it lies 75 above.
    position.y += size_.y * (half_free_ratio_ - position_ratio_);
  } else {
    position.x += size_.x * (position_ratio_ - half_free_ratio_);
  }
  position.w = 0.0f;
  std::unique_ptr<Timer> timer;
  if (animate) {
    GlobalPtr<Timer> made_timer = MakeGlobal<Timer>(animation_curve_, kTimerModeOnce,
                                                    kTimerRepeatForever, animation_time_, nullptr);
    timer = made_timer ? made_timer.Take() : nullptr;
  }
  // Without a timer, whether none was asked for or none could be made, the slider jumps straight
  // to its place.
  if (timer != nullptr) {
    (void)slider_->SetPosition(position, std::move(timer), kKeyPosition, 0.0f, kSliderMoveMode);
  } else {
    (void)slider_->SetPosition(position);
  }
  (void)slider_->SetSize(size);
  // Reads the slider's position and size, so it must follow both updates.
  UpdateJetTail();
}

void Scrollbar::UpdateJetTail() {
  if (slider_ == nullptr) return;
  DrawObj* tail = slider_->WidgetBase::GetDrawObj(kBarPartJetTail);
  if (tail == nullptr) return;
  const Vector4 p = slider_->GetPosition(0) - GetOriginOffset(0);
  const Vector4& s = slider_->size_;
  // The free room on either side of the slider: end is below or to the right, start above or to
  // the left.
  float end = 0.0f;
  float start = 0.0f;
  if (scroll_type_ == 0) {
    end = p.y - s.y * 0.5f + size_.y * 0.5f;
    start = size_.y * 0.5f - (p.y + s.y * 0.5f);
  } else {
    end = size_.x * 0.5f - (p.x + s.x * 0.5f);
    start = p.x - s.x * 0.5f + size_.x * 0.5f;
  }
  float t = jet_tail_length_;
  // A positive length trails towards the end, a negative one towards the start, and neither may
  // leave the bar. With a bar of 200, a slider of 50 centred 25 above the middle and a length of
  // 120, end is 100, so t becomes 100.
  t = std::max(t, -start);
  t = std::min(t, end);
  if (scroll_type_ == 0) {
    // The tail also covers the slider, so it is longer by the size of t and shifted by half of it.
    // In that example it is 150 long and centred 50 below the slider's centre, reaching the bar's
    // lower edge.
    tail->SetPos(Vector4(0.0f, -t * 0.5f, 0.0f, 0.0f));
    tail->SetSize(Vector4(s.x, s.y + std::fabs(t), s.z, s.w));
  } else {
    tail->SetPos(Vector4(t * 0.5f, 0.0f, 0.0f, 0.0f));
    tail->SetSize(Vector4(s.x + std::fabs(t), s.y, s.z, s.w));
  }
}

}  // namespace qel::widget
