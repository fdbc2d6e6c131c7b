/*
 * Keeps an integer value from 0 to max_ and shows it as a slider's place, a fill and up to three
 * labels. Data runs both ways: SetValue and the pad go through ClampValue to UpdateSliderPosition,
 * which moves the slider, while a drag moves the slider first and UpdateValueFromSlider derives
 * the value from it. value_ and ratio_ are kept in step by ClampValue, so a change to value_ or
 * max_ has to be followed by it. When a drag ends, the slider settles on the place of the rounded
 * value.
 */
#include "framework/widget/classes/slidebar/slidebar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_widgets.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/classes/slidebar/slidebar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/input/input_sources.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kBarInputCategories = 0xFFF0;
// Panel touch, gesture and state.
constexpr uint32_t kSliderInputCategories = 0x10C0;
// Captures on a press and on a move into it.
constexpr uint8_t kSliderCapturePolicy = 3;
// One-pointer tracking along the parent's x axis, within limits.
constexpr uint16_t kTrackAlongX = 0x120;
constexpr uint32_t kBarSoundMask = 0x3;
constexpr uint32_t kMoveMode = 2;  // replaces a running move
constexpr uint32_t kTouchDown = 0x21;
constexpr uint32_t kButtonDown = 3;
constexpr uint32_t kButtonUp = 4;
// The bar fill's draw-object animations (slot id 1).
constexpr uint32_t kDrawObjPositionKey = 0x20100;
constexpr uint32_t kDrawObjSizeKey = 0x20200;

const WidgetClassDescription kSlidebarClass{
    kSlidebarTypeName,
    nullptr,
    &CreateWidgetOf<Slidebar>,
    {&CreateRecordOf<SlidebarBaseResource>, nullptr, &CreateRecordOf<StyleSlidebar>, nullptr,
     &CreateRecordOf<SoundSlidebar>}};

// Returns a fresh timer each time because the caller gives it away to one animation; null when it
// could not be made.
std::unique_ptr<Timer> MoveTimer(int32_t curve, float time_ms) {
  GlobalPtr<Timer> made = MakeGlobal<Timer>(static_cast<uint32_t>(curve), kTimerModeOnce,
                                            kTimerRepeatForever, time_ms, nullptr);
  return made ? made.Take() : nullptr;
}

}  // namespace

// ---- The slider.

SlidebarSlider::SlidebarSlider(WidgetBase* bar) : WidgetClass(bar, 0x3) {
  accepted_mask_ |= kSliderInputCategories;
  touch_capture_policy_ = kSliderCapturePolicy;
  SetTouchTrackMode(kTrackAlongX);
}

void SlidebarSlider::ResizeDrawObjs() { ResizeSliderParts(this); }

// ---- The bar.

const WidgetClassDescription& Slidebar::Description() { return kSlidebarClass; }

Slidebar::Slidebar(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // This test has to come before the mask is widened: 0xFFF0 includes the focus bit, so afterwards
  // SetFocusable would never be called.
  if ((accepted_mask_ & kEventFocus) == 0) SetFocusable(1);
  accepted_mask_ |= kBarInputCategories;
  sound_mask_ = (sound_mask_ & 0xFF000000u) | kBarSoundMask;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 0;
  (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPlaneRenderState), kSlidebarPartBase);
  GlobalPtr<SlidebarSlider> made_slider = MakeGlobal<SlidebarSlider>(this);
  slider_ = made_slider ? made_slider.Detach() : nullptr;
  // Slot 0 holds the slider and slot index + 1 holds a label. Empty label slots stay null, and the
  // label functions check the count in case the resize failed.
  if (parts_.Resize(1 + kSlidebarLabelCount, nullptr)) parts_[0] = slider_;
  AddSliderGestures(slider_, &SliderGestureOf<Slidebar>, reinterpret_cast<uintptr_t>(this));
  UpdateSliderPosition(false);
}

int32_t Slidebar::GetState() { return PartWidgetsState(this, parts_); }

int32_t Slidebar::ApplyColor(const Vector4& colour) {
  return ColourPartWidgets(this, parts_, colour);
}

void Slidebar::ResizeDrawObjs() {
  WidgetBase::ResizeDrawObjs();
  // Also places the value label as its last step, so only the two end labels remain to be placed
  // here.
  UpdateSliderPosition(false);
  UpdateLabelPosition(kSlidebarLabelMin);
  UpdateLabelPosition(kSlidebarLabelMax);
}

// ---- Parts.

WidgetBase* Slidebar::ResolvePart(int32_t part, uint8_t* slot_id) {
  // Maps a part number to the widget that owns it and the slot id there: base and fill belong to
  // the bar, the slider part is slot 0 of the slider, and the glow is a further slot on the
  // slider. For an unknown part the result is null and slot_id is left unwritten.
  WidgetBase* owner = nullptr;
  uint8_t slot = 0;
  switch (part) {
    case kSlidebarPartBase:
    case kSlidebarPartBar:
      owner = this;
      slot = static_cast<uint8_t>(part);
      break;
    case kSlidebarPartSlider:
      owner = slider_;
      break;
    case kSlidebarPartGlow:
      owner = slider_;
      slot = kSlidebarPartGlow;
      break;
    default:
      return nullptr;
  }
  if (owner != nullptr && slot_id != nullptr) *slot_id = slot;
  return owner;
}

SharedRef<DrawObj> Slidebar::SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  return ResolvedPartSetDrawObj(this, owner, ref, slot, slot);
}

DrawObj* Slidebar::GetDrawObj(uint8_t slot_id) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  return ResolvedPartDrawObj(this, owner, slot, slot);
}

int32_t Slidebar::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  // The fill is made on demand by the first real surface; passing null for the surface does not
  // create one.
  if (owner == this && slot_id == kSlidebarPartBar && surface != nullptr) CreateBarFill();
  return ResolvedPartSurface(this, owner, surface, slot, slot, index);
}

void Slidebar::CreateBarFill() {
  // Asks WidgetBase directly for the bar's own entry, without going through the part lookup of the
  // override.
  if (WidgetBase::GetDrawObj(kSlidebarPartBar) != nullptr) return;
  // Slot-id order puts it right after the base.
  (void)InsertDrawObjPart(this, MakeGlobal<PlaneObj>(kPlaneRenderState), kSlidebarPartBar,
                          kDrawObjEntryOwnSize);
  // The fill has a size of its own that does not follow the bar, so it is sized and placed from
  // the current ratio straight away.
  UpdateSliderPosition(false);
}

void Slidebar::CreateSliderGlow() {
  if (slider_ == nullptr || slider_->WidgetBase::GetDrawObj(kSlidebarPartGlow) != nullptr) return;
  (void)AppendDrawObjEntry(slider_, MakeGlobal<PlaneObj>(kPlaneRenderState), kSlidebarPartGlow);
  // The new entry takes its size from the slider's layout here; the next line lights it at once if
  // a drag is already running.
  slider_->ResizeDrawObjs();
  SetPartEnabled(kSlidebarPartGlow, finger_ >= 0);
}

void Slidebar::SetPartEnabled(int32_t part, bool on) { SwitchDrawObj(PartDrawObj(part), on); }

int32_t Slidebar::SetPartColor(const Vector4& colour, int32_t part) {
  if (part == kSlidebarPartBar) CreateBarFill();
  return SetDrawObjColour(PartDrawObj(part), colour);
}

int32_t Slidebar::GetPartColor(Vector4* colour, int32_t part) {
  return GetDrawObjColour(PartDrawObj(part), colour);
}

int32_t Slidebar::SetPartSize(const Vector4& size, int32_t part) {
  WidgetBase* owner = ResolvePart(part, nullptr);
  if (owner == nullptr) return kWidgetRefused;
  // The size goes to the whole widget that owns the part, so sizing the base or the fill resizes
  // the bar itself.
  const int32_t result = owner->SetSize(size);
  if (part == kSlidebarPartSlider) UpdateLabelPosition(kSlidebarLabelValue);
  return result;
}

int32_t Slidebar::GetPartSize(Vector4* size, int32_t part) {
  WidgetBase* owner = ResolvePart(part, nullptr);
  if (owner == nullptr || size == nullptr) return kWidgetRefused;
  *size = owner->size_;
  return kWidgetOk;
}

// ---- Sounds: the bar's own entries first.

SoundEntry* Slidebar::FindSoundIndex(int32_t sound_index) {
  if (SoundEntry* own = FindOwnSound(sound_entries_, sound_index); own != nullptr) return own;
  return WidgetBase::FindSoundIndex(sound_index);
}

void Slidebar::SetSoundEntry(int32_t sound_index, const SoundEntry& entry) {
  if (sound_index < kSlidebarSoundDragBegin || sound_index > kSlidebarSoundDragEnd) return;
  StoreOwnSound(&sound_entries_, sound_index, entry);
}

// ---- Settings.

int32_t Slidebar::SetTouchMode(int32_t mode) {
  if (mode < 0 || mode > 1) return kWidgetClassOutOfRange;
  // Mode 0 lets a press anywhere on the bar grab the slider through OnTouchPress; in mode 1 the
  // bar leaves capturing to the slider's own policy.
  touch_mode_ = mode;
  return kWidgetOk;
}

int32_t Slidebar::SetMax(int32_t max) {
  // A maximum of at least 1 is what keeps the division in ClampValue valid.
  if (max < 1) return kWidgetClassOutOfRange;
  // Stored before SetValue, which clamps against it: with a value of 80, lowering the maximum to
  // 50 leaves the value at 50 and the ratio at 1.
  max_ = max;
  (void)SetValue(value_, false);
  UpdateLabelText(kSlidebarLabelMax);
  return kWidgetOk;
}

int32_t Slidebar::SetValue(int32_t value, bool animate) {
  // A value out of range is clamped, not refused, and the value callback is not fired from here;
  // that happens only when a drag changes the value.
  value_ = value;
  ClampValue();
  UpdateSliderPosition(animate);
  return kWidgetOk;
}

int32_t Slidebar::SetAnimation(float time_ms, int32_t curve) {
  // Written as a negation so that NaN is refused along with zero and negative times.
  if (!(time_ms > 0.0f)) return kWidgetClassOutOfRange;
  animation_time_ = time_ms;
  animation_curve_ = curve;
  return kWidgetOk;
}

void Slidebar::ClampValue() {
  // The ratio is always taken from the clamped value, so it stays within 0 to 1: 30 out of 120
  // gives 0.25.
  value_ = std::clamp(value_, 0, max_);
  ratio_ = static_cast<float>(value_) / static_cast<float>(max_);
  UpdateLabelText(kSlidebarLabelValue);
}

// ---- Labels.

int32_t Slidebar::SetLabelWidget(WidgetBase* label, int32_t index) {
  if (label == nullptr || !IsLabelIndex(index) || parts_.Count() <= index + 1) {
    return kWidgetClassOutOfRange;
  }
  parts_[index + 1] = label;
  // The value label rides on the slider.
  if (index == kSlidebarLabelValue && slider_ != nullptr && label->parent_ != slider_) {
    (void)label->SetParent(slider_, nullptr);
  }
  UpdateLabelText(index);
  UpdateLabelPosition(index);
  return kWidgetOk;
}

int32_t Slidebar::ClearLabelWidget(int32_t index) {
  if (!IsLabelIndex(index) || parts_.Count() <= index + 1) return kWidgetClassOutOfRange;
  // Only the bar's reference is dropped; the label widget keeps its parent, text and place.
  parts_[index + 1] = nullptr;
  return kWidgetOk;
}

WidgetBase* Slidebar::GetLabelWidget(int32_t index) {
  if (!IsLabelIndex(index) || parts_.Count() <= index + 1) return nullptr;
  return parts_[index + 1];
}

int32_t Slidebar::SetLabelMode(int32_t mode, int32_t index) {
  if (mode < 0 || mode > 1 || !IsLabelIndex(index)) return kWidgetClassOutOfRange;
  label_modes_[index] = mode;
  UpdateLabelText(index);
  return kWidgetOk;
}

int32_t Slidebar::SetLabelPosMode(int32_t mode, int32_t index) {
  if (mode < 0 || mode > 3 || !IsLabelIndex(index)) return kWidgetClassOutOfRange;
  label_pos_modes_[index] = mode;
  UpdateLabelPosition(index);
  return kWidgetOk;
}

int32_t Slidebar::SetLabelMargin(float margin, int32_t index) {
  if (!IsLabelIndex(index)) return kWidgetClassOutOfRange;
  label_margins_[index] = margin;
  UpdateLabelPosition(index);
  return kWidgetOk;
}

void Slidebar::UpdateLabelText(int32_t index) {
  WidgetBase* label = GetLabelWidget(index);
  if (label == nullptr) return;
  // In mode 1 the text belongs to the application: the bar reports which label needs a new one and
  // writes nothing itself.
  if (label_modes_[index] == 1) {
    Notify(kSlidebarLabelTextCallback, static_cast<uint32_t>(index));
    return;
  }
  const int32_t shown = index == kSlidebarLabelValue ? value_
                        : index == kSlidebarLabelMin ? 0
                                                     : max_;
  const std::string digits = std::to_string(shown);
  // Decimal digits and the minus sign are ASCII, so widening each character gives valid UTF-16.
  const std::u16string text(digits.begin(), digits.end());
  (void)label->SetString(text.c_str());
}

void Slidebar::UpdateLabelPosition(int32_t index) {
  WidgetBase* label = GetLabelWidget(index);
  // Position mode 3 leaves the label wherever the application put it.
  if (label == nullptr || label_pos_modes_[index] == 3) return;
  const float m = label_margins_[index];
  const Vector4 o = GetOriginOffset(0);
  Vector4 base;
  Vector4 reference(size_.x, size_.y, 0.0f, 0.0f);
  float fx = 0.0f;
  // The value label is a child of the slider, so it is placed from the slider's centre with the
  // slider's size. The end labels are placed from the bar's origin, half the width to either side.
  if (index == kSlidebarLabelValue) {
    (void)GetPartSize(&reference, kSlidebarPartSlider);
  } else {
    base = o;
    fx = index == kSlidebarLabelMin ? -0.5f : 0.5f;
  }
  float fy = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;
  uint32_t halign = static_cast<uint32_t>(index);
  uint32_t valign = 0;
  // The margin pushes outwards from the edge chosen. On a 400 by 40 bar with a margin of 10, the
  // max label sits at x = 210, level with the centre, in the default mode; in mode 1 it sits at x
  // = 200 and y = 30, above the right end.
  switch (label_pos_modes_[index]) {
    case 1:
      fy = 0.5f;
      dy = 1.0f;
      valign = 1;
      break;
    case 2:
      fy = -0.5f;
      dy = -1.0f;
      valign = 2;
      break;
    default:
      if (index == kSlidebarLabelMin) {
        dx = -1.0f;
        halign = 2;
      } else if (index == kSlidebarLabelMax) {
        dx = 1.0f;
        halign = 1;
      }
      break;
  }
  Vector4 position(base.x + fx * reference.x + dx * m, base.y + fy * reference.y + dy * m, base.z,
                   1.0f);
  (void)label->SetPosition(position);
  (void)label->SetAlign(halign, valign, 0);
}

// ---- The slider's place and the bar fill.

void Slidebar::UpdateSliderPosition(bool animate) {
  const float w = size_.x;
  const float h = size_.y;
  const Vector4 o = GetOriginOffset(0);
  // Any running move is finished before a new place is given, so an old animation cannot carry on
  // against it. The limits let the slider's centre travel the full width and pin it on the other
  // two axes.
  if (slider_ != nullptr) {
    (void)slider_->FinishAnimation(kKeyPosition);
    if (PointerLimits* limits = slider_->one_pointer_limits_.get(); limits != nullptr) {
      limits->min[0] = o.x - w * 0.5f;
      limits->min[1] = o.y;
      limits->min[2] = o.z;
      limits->max[0] = o.x + w * 0.5f;
      limits->max[1] = o.y;
      limits->max[2] = o.z;
    }
    Vector4 position = o + Vector4(w * (ratio_ - 0.5f), 0.0f, 0.0f, 0.0f);
    if (animate) {
      (void)slider_->SetPosition(position, MoveTimer(animation_curve_, animation_time_),
                                 kKeyPosition, 0.0f, kMoveMode);
    } else {
      (void)slider_->SetPosition(position);
    }
  }
  if (DrawObj* fill = WidgetBase::GetDrawObj(kSlidebarPartBar); fill != nullptr) {
    (void)FinishAnimation(kSlidebarPartBar + kDrawObjPositionKey);
    (void)FinishAnimation(kSlidebarPartBar + kDrawObjSizeKey);
    // The fill stretches from the bar's left edge to the slider's centre. For a width of 400 and a
    // ratio of 0.25 it is 100 wide and centred at -150, covering -200 to -100, and the slider
    // stands at -100. Depth and w of its size are kept as stored.
    const Vector4 stored = fill->GetSize();
    const float fw = w * ratio_;
    const Vector4 size(fw, h, stored.z, stored.w);
    const Vector4 position(o.x - w * 0.5f + fw * 0.5f, o.y, o.z, o.w);
    // Position and size use separate timers with the same curve and duration. They have to match:
    // the left edge stays still only while the centre moves by half of what the width gains.
    if (animate) {
      (void)AnimateDrawObj(kSlidebarPartBar, kDrawObjPositionKey, position,
                           MoveTimer(animation_curve_, animation_time_), kMoveMode);
      (void)AnimateDrawObj(kSlidebarPartBar, kDrawObjSizeKey, size,
                           MoveTimer(animation_curve_, animation_time_), kMoveMode);
    } else {
      fill->SetPos(position);
      fill->SetSize(size);
    }
  }
  // Comes last because the label's offset depends on the slider's size; being its child, the label
  // follows the slider's moves by itself.
  UpdateLabelPosition(kSlidebarLabelValue);
}

void Slidebar::UpdateValueFromSlider() {
  if (slider_ == nullptr) return;
  const float w = size_.x;
  const Vector4 o = GetOriginOffset(0);
  const Vector4 p = slider_->GetPosition(0) - o;
  if (DrawObj* fill = WidgetBase::GetDrawObj(kSlidebarPartBar); fill != nullptr) {
    const Vector4 stored = fill->GetSize();
    // During a drag the fill follows the finger's exact place, not the rounded value, so it always
    // ends at the slider's centre.
    const float fw = p.x + w * 0.5f;
    fill->SetPos(Vector4(o.x - w * 0.5f + fw * 0.5f, o.y, o.z, o.w));
    fill->SetSize(Vector4(fw, size_.y, stored.z, stored.w));
  }
  // Reverses the placement in UpdateSliderPosition. With a width of 400 and a maximum of 10, a
  // slider 30 right of the centre gives t = 0.575, scaled 5.75 and a value of 6; releasing it
  // there moves it on to 40. A bar narrower than 1 gives 0.
  const float t = w < 1.0f ? 0.0f : p.x / w + 0.5f;
  // The product is a float, as every figure of the bar is: in doubles a t
  // just under a half step (0.755 is 0.75499999) would round the other way.
  // Kept inside 0..max before and after rounding, so that no place off the
  // bar can overflow the conversion; the clamp below would give the same.
  const float scaled = std::clamp(t * static_cast<float>(max_), 0.0f, static_cast<float>(max_));
  const int32_t before = value_;
  // A large maximum can round up when converted to float, as 16777219 becomes 16777220, so the
  // rounded result is limited once more in integers.
  value_ = static_cast<int32_t>(std::min<long>(std::lround(scaled), max_));
  ClampValue();
  // Moves within one step stay silent; the callback fires once the rounded value differs.
  if (value_ != before) Notify(kSlidebarValueCallback, 0);
}

// ---- Touch and dragging.

void Slidebar::Notify(int32_t id, uint32_t parameter) {
  WidgetEvent event(kEventNotify, kEventRouteTarget, kEventPhaseDirect, 0, parameter, 0, 0, 0);
  (void)FireCallback(id, &event);
}

int32_t Slidebar::OnTouch(WidgetEvent* event) {
  OnTouchPress(event);
  return WidgetBase::OnTouch(event);
}

int32_t Slidebar::OnPanelTouch(WidgetEvent* event) {
  OnTouchPress(event);
  return WidgetBase::OnPanelTouch(event);
}

void Slidebar::OnTouchPress(WidgetEvent* event) {
  // A press is ignored while a finger already drags, so a second finger cannot take the slider
  // over. Otherwise the finger is handed to the slider, whose tracking and gestures then lead to
  // OnDragStart.
  if (event == nullptr || touch_mode_ != 0 || finger_ >= 0 || slider_ == nullptr) return;
  if (event->Code() != kTouchDown && event->Code() != kPanelDown) return;
  const auto panel = static_cast<int32_t>((event->data >> 20) & 0xF);
  const auto finger = static_cast<int32_t>(event->data & 0xFF);
  (void)slider_->CaptureTouch(panel, finger, 1);
  event->MarkConsumed();
}

void Slidebar::OnDragStart(WidgetEvent* event) {
  finger_ = static_cast<int32_t>(event->data & 0xFF);
  (void)PlaySound(kSlidebarSoundDragBegin);
  SetPartEnabled(kSlidebarPartGlow, true);
  // Fired before the first UpdateValueFromSlider, so a handler sees the drag begin before any
  // value change it causes.
  Notify(kSlidebarDragBeginCallback, 0);
  UpdateValueFromSlider();
}

void Slidebar::OnDragMove(WidgetEvent* event) { UpdateValueFromSlider(); }

void Slidebar::OnDragEnd(WidgetEvent* event, bool cancelled) {
  finger_ = -1;
  // The drag left the slider between steps; this moves it and the fill to the exact place of the
  // rounded value. The end callback below may therefore fire while that move is still running.
  UpdateSliderPosition(true);
  (void)PlaySound(kSlidebarSoundDragEnd);
  SetPartEnabled(kSlidebarPartGlow, false);
  Notify(kSlidebarDragEndCallback, cancelled ? 1 : 0);
}

int32_t Slidebar::OnPad(WidgetEvent* event) {
  if (event != nullptr) {
    const uint32_t button = event->data & 0xFF;
    const uint32_t code = event->Code();
    const bool press = code == kPadPress;
    const bool repeat = code == kPadRepeat;
    int32_t next = value_;
    bool changed = false;
    if (button == kButtonDown && (press || repeat)) {
      if (value_ > 0) {
        next = value_ - 1;
        changed = true;
      } else if (repeat) {
        // At either end a repeat still counts as handled, so a held button is consumed there while
        // the value stays put. A fresh press at the end is not consumed: at 0, a new press of the
        // down button goes on to the inherited handler unmarked.
        changed = true;  // held at 0
      }
    } else if (button == kButtonUp && (press || repeat)) {
      if (value_ < max_) {
        next = value_ + 1;
        changed = true;
      } else if (repeat) {
        changed = true;  // held at max
      }
    }
    if (changed) {
      (void)SetValue(next, true);
      event->MarkConsumed();
    }
  }
  // The inherited handler runs in every case, for a null event and for one already marked
  // consumed.
  return WidgetBase::OnPad(event);
}

}  // namespace qel::widget
