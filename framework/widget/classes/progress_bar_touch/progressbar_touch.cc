#include "framework/widget/classes/progress_bar_touch/progressbar_touch.h"

#include <bit>
#include <cstdio>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/string/wstring.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/progress_bar/progress_label_placement.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch_records.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch_slider.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/pointer_limits.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kBarCategories = 0xFBF0;
constexpr uint32_t kSliderCategories = 0x10C0;
constexpr uint32_t kSoundsBeginAndEnd = 0x3;
constexpr uint8_t kCaptureOnPress = 1;
constexpr uint16_t kTrackWithinLimits = 0x120;
constexpr int32_t kSliderCreationFlags = 3;
constexpr uint32_t kNotifyFlags = 0x110000;
constexpr uint32_t kModeReplace = 2;
constexpr uint32_t kTouchDown = 0x21;
constexpr uint32_t kPanelTouchDown = 0x41;

const WidgetClassDescription kProgressbarTouchClass{
    kProgressbarTouchTypeName,
    &Progressbar::Description(),
    &CreateWidgetOf<ProgressbarTouch>,
    {&CreateRecordOf<ProgressbarTouchBaseResource>, nullptr,
     &CreateRecordOf<StyleProgressbarTouch>, nullptr, &CreateRecordOf<SoundProgressbarTouch>}};

int32_t PanelOf(const WidgetEvent* event) { return static_cast<int32_t>((event->data >> 20) & 0xF); }
int32_t PointerOf(const WidgetEvent* event) { return static_cast<int32_t>(event->data & 0xFF); }

bool ShownByBar(const WidgetBase* w) { return (w->state_flags1_ & kFlag1ShownByTransition) != 0; }

void ShowNow(WidgetBase* w) {
  if (!ShownByBar(w)) {
    w->state_flags1_ |= kFlag1ShownByTransition;
    (void)w->ShowAnimated(1, 0.0f);
  }
  w->Show(nullptr, 0, nullptr, 0.0f);
}

void HideNow(WidgetBase* w) {
  w->state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
  (void)w->HideAnimated(1, 0.0f);
  w->Hide(nullptr, 0, nullptr, 0.0f);
}

}  // namespace

const WidgetClassDescription& ProgressbarTouch::Description() { return kProgressbarTouchClass; }

ProgressbarTouch::ProgressbarTouch(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kBarCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 0;
  sound_mask_ = (sound_mask_ & 0xFF000000u) | kSoundsBeginAndEnd;

  GlobalPtr<ProgressbarTouchSlider> made_slider =
      MakeGlobal<ProgressbarTouchSlider>(this, kSliderCreationFlags);
  slider_ = made_slider ? made_slider.Detach() : nullptr;
  if (slider_ == nullptr) return;
  slider_->accepted_mask_ |= kSliderCategories;
  slider_->touch_capture_policy_ = kCaptureOnPress;
  slider_->SetTouchTrackMode(kTrackWithinLimits);
  for (int32_t id : {kSliderTrackStart, kSliderTrackMove, kSliderTrackEnd, kSliderTrackEndOther}) {
    (void)slider_->AddCallback(
        id,
        MakeGlobal<EventFunctionCallback>(&OnSliderTracking, reinterpret_cast<uintptr_t>(this),
                                          kCallbackOwned),
        0);
  }
  UpdateSliderLimits();
  UpdateSliderPosition(false);
}

ProgressbarTouch::~ProgressbarTouch() = default;

int32_t ProgressbarTouch::GetState() {
  const int32_t state = Progressbar::GetState();
  if (state != kWidgetStateReady) return state;
  for (WidgetBase* part : {static_cast<WidgetBase*>(slider_), slider_label_}) {
    if (part != nullptr && part->GetState() == kWidgetStatePreparing) return kWidgetStatePreparing;
  }
  return state;
}

int32_t ProgressbarTouch::ApplyColor(const Vector4& colour) {
  const int32_t result = Progressbar::ApplyColor(colour);
  if (slider_ != nullptr) (void)slider_->SetColor(colour);
  if (slider_label_ != nullptr) (void)slider_label_->SetColor(colour);
  return result;
}

SoundEntry* ProgressbarTouch::FindSoundIndex(int32_t sound_index) {
  if (SoundEntry* own = sound_entries_.Find(sound_index)) return own;
  return WidgetBase::FindSoundIndex(sound_index);
}

void ProgressbarTouch::SetSoundEntry(int32_t sound_index, const SoundEntry& entry) {
  sound_entries_.Set(sound_index, entry);
}

int32_t ProgressbarTouch::OnTouch(WidgetEvent* event) {
  OnTouchPreview(event);
  return EventHandler::OnTouch(event);
}

int32_t ProgressbarTouch::OnPanelTouch(WidgetEvent* event) {
  OnTouchPreview(event);
  return WidgetBase::OnPanelTouch(event);
}

void ProgressbarTouch::OnTouchPreview(WidgetEvent* event) {
  if (dragging_pointer_ >= 0 || slider_ == nullptr) return;
  const uint32_t sub = event->kind & 0xFFFF;
  if (sub != kTouchDown && sub != kPanelTouchDown) return;
  (void)slider_->CaptureTouch(PanelOf(event), PointerOf(event), 0);
  event->MarkConsumed();
}

int32_t ProgressbarTouch::SetValue(uint8_t animate, int32_t index, float value) {
  if (index == 0 && dragging_pointer_ >= 0) return kWidgetClassUserDragging;
  return Progressbar::SetValue(animate, index, value);
}

WidgetBase* ProgressbarTouch::ResolvePart(uint8_t slot_id, uint8_t* out_slot_id) {
  if (slot_id == kProgressPartSlider || slot_id == kProgressPartSliderGlow) {
    if (slider_ == nullptr) return nullptr;
    if (out_slot_id != nullptr) *out_slot_id = slot_id == kProgressPartSlider ? 0 : 8;
    return slider_;
  }
  return Progressbar::ResolvePart(slot_id, out_slot_id);
}

void ProgressbarTouch::ApplyDirty() {
  Progressbar::ApplyDirty();
  if ((dirty() & kProgressDirtySliderLabel) != 0) UpdateSliderLabelPosition();
}

void ProgressbarTouch::UpdateBar(int32_t index, bool animate) {
  Progressbar::UpdateBar(index, animate);
  if (index == 0) UpdateSliderPosition(animate);
  if (index == 1) UpdateSliderLimits();
}

int32_t ProgressbarTouch::SetPartSize(const Vector4& size, uint8_t slot_id) {
  WidgetBase* owner = ResolvePart(slot_id, nullptr);
  if (owner == nullptr) return kWidgetRefused;
  (void)owner->SetSize(size);
  if (slot_id == kProgressPartSlider) MarkDirty(kProgressDirtySliderLabel);
  return kWidgetOk;
}

int32_t ProgressbarTouch::GetPartSize(Vector4* size, uint8_t slot_id) {
  WidgetBase* owner = ResolvePart(slot_id, nullptr);
  if (owner == nullptr) return kWidgetRefused;
  if (size != nullptr) *size = owner->GetSize(0);
  return kWidgetOk;
}

int32_t ProgressbarTouch::SetSliderMode(int32_t mode) {
  if (mode != 0 && mode != 1) return kWidgetClassOutOfRange;
  slider_mode_ = mode;
  UpdateSliderLimits();
  return kWidgetOk;
}

int32_t ProgressbarTouch::SetSliderLabelWidget(WidgetBase* label) {
  if (label == nullptr) return kWidgetClassOutOfRange;
  slider_label_ = label;
  if (slider_ != nullptr) {
    (void)label->QueueTreeOperation(reinterpret_cast<uintptr_t>(slider_), 0, kTreeMoveUnder);
  }
  HideNow(label);
  MarkDirty(kProgressDirtySliderLabel);
  return kWidgetOk;
}

int32_t ProgressbarTouch::ClearSliderLabelWidget() {
  slider_label_ = nullptr;
  return kWidgetOk;
}

int32_t ProgressbarTouch::SetSliderLabelMode(int32_t mode) {
  if (mode < 0 || mode > 2) return kWidgetClassOutOfRange;
  slider_label_mode_ = mode;
  return kWidgetOk;
}

int32_t ProgressbarTouch::SetSliderLabelPosMode(int32_t mode) {
  if (mode < 0 || mode > kLabelNotMoved) return kWidgetClassOutOfRange;
  slider_label_pos_mode_ = mode;
  MarkDirty(kProgressDirtySliderLabel);
  return kWidgetOk;
}

int32_t ProgressbarTouch::SetSliderLabelMargin(float margin) {
  slider_label_margin_ = margin;
  MarkDirty(kProgressDirtySliderLabel);
  return kWidgetOk;
}

void ProgressbarTouch::CreateSliderGlow() {
  if (slider_ == nullptr || slider_->GetDrawObj(kProgressPartSliderGlow) != nullptr) return;
  (void)AppendDrawObjEntry(slider_, MakeGlobal<PlaneObj>(kProgressPartRenderState),
                           kProgressPartSliderGlow);
  ShowPart(kProgressPartSliderGlow, !slider_->capture_map_.empty());
}

void ProgressbarTouch::ShowPart(uint8_t slot_id, bool shown) {
  if (DrawObj* part = GetDrawObj(slot_id)) part->SetVisible(shown);
}

void ProgressbarTouch::UpdateSliderPosition(bool animate) {
  if (slider_ == nullptr) return;
  (void)slider_->FinishAnimation(kKeyPosition);
  const Vector4& o = origin_offset_;
  const Vector4 target(o.x + (ratio(0) - 0.5f) * size_.x, o.y, o.z, o.w);
  if (!animate) {
    (void)slider_->SetPosition(target);
    return;
  }
  auto timer = TimerOrNone(static_cast<uint32_t>(animation_curve()), kTimerModeOnce,
                           kTimerRepeatForever, animation_time(), nullptr);
  (void)slider_->SetPosition(target, std::move(timer), kKeyPosition, 0.0f, kModeReplace);
}

void ProgressbarTouch::UpdateSliderLimits() {
  if (slider_ == nullptr) return;
  float a = -0.5f;
  float b = 0.5f;
  if (slider_mode_ == 1 && GetBarMode() == 1) {
    a = min_ratio() - 0.5f;
    b = ratio(1) - 0.5f;
  }
  const Vector4& o = origin_offset_;
  const float w = size_.x;
  if (slider_->one_pointer_limits_ == nullptr) {
    if (auto made = MakeGlobal<PointerLimits>(0, 0, 0, 0, 0, 0)) {
      slider_->one_pointer_limits_ = made.Take();
    }
    if (slider_->one_pointer_limits_ == nullptr) return;
  }
  PointerLimits& limits = *slider_->one_pointer_limits_;
  limits.min[0] = o.x + a * w;
  limits.min[1] = o.y;
  limits.min[2] = o.z;
  limits.max[0] = o.x + b * w;
  limits.max[1] = o.y;
  limits.max[2] = o.z;
}

void ProgressbarTouch::UpdateSliderLabel(float value) {
  if (slider_label_ == nullptr) return;
  ShowNow(slider_label_);
  char text[32];
  switch (slider_label_mode_) {
    case 0: {
      const float maximum = GetMax();
      const float percent = maximum > 0.0f ? value / maximum * 100.0f : 0.0f;
      (void)std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
      break;
    }
    case 1:
      (void)std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
      break;
    default:
      return;
  }
  char16_t wide[32];
  size_t i = 0;
  for (; text[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i) wide[i] = text[i];
  wide[i] = u'\0';
  (void)slider_label_->SetString(wide);
}

void ProgressbarTouch::UpdateSliderLabelPosition() {
  ClearDirty(kProgressDirtySliderLabel);
  if (slider_ == nullptr || slider_label_ == nullptr) return;
  if (slider_label_pos_mode_ < 0 || slider_label_pos_mode_ >= kLabelNotMoved) return;
  const LabelPlacement& p = kLabelPlacements[slider_label_pos_mode_];
  const Vector4& s = slider_->GetSize(0);
  const Vector4& o = slider_->origin_offset_;
  const float m = slider_label_margin_;
  (void)slider_label_->SetPosition(Vector4(o.x + p.fx * s.x * 0.5f + p.mx * m,
                                           o.y + p.fy * s.y * 0.5f + p.my * m, o.z, o.w));
  (void)slider_label_->SetAlign(p.ax, p.ay, 0);
}

void ProgressbarTouch::OnSliderTracking(int32_t id, EventHandler*, WidgetEvent* event,
                                        uintptr_t bar) {
  auto* self = reinterpret_cast<ProgressbarTouch*>(bar);
  if (self == nullptr || event == nullptr) return;
  switch (id) {
    case kSliderTrackStart:
      self->OnSliderDragStart(event);
      break;
    case kSliderTrackMove:
      self->OnSliderDragMove(event);
      break;
    case kSliderTrackEnd:
      self->OnSliderDragEnd(event, 0);
      break;
    case kSliderTrackEndOther:
      self->OnSliderDragEnd(event, 1);
      break;
    default:
      break;
  }
}

void ProgressbarTouch::OnSliderDragStart(WidgetEvent* event) {
  dragging_pointer_ = PointerOf(event);
  (void)PlaySound(kTouchBarSoundBegin);
  ShowPart(kProgressPartSliderGlow, true);
  ApplySliderDrag(kTouchBarCallbackStart, 0);
}

void ProgressbarTouch::OnSliderDragMove(WidgetEvent*) {
  ApplySliderDrag(kTouchBarCallbackMove, 0);
}

void ProgressbarTouch::OnSliderDragEnd(WidgetEvent*, uint32_t flag) {
  (void)PlaySound(kTouchBarSoundEnd);
  ShowPart(kProgressPartSliderGlow, false);
  ApplySliderDrag(kTouchBarCallbackEnd, flag);
  if (slider_label_ != nullptr) HideNow(slider_label_);
  dragging_pointer_ = -1;
}

void ProgressbarTouch::ApplySliderDrag(int32_t callback_id, uint32_t flag) {
  if (slider_ == nullptr) return;
  const float x = slider_->GetPosition(0).x - origin_offset_.x;
  const float w = size_.x;
  const float value = w < 1.0f ? 0.0f : (x / w + 0.5f) * GetMax();
  Notify(callback_id, value, flag);
  UpdateSliderLabel(value);
  const float old = GetValue(0);
  (void)SetValueNow(0, 0, value);
  if (callback_id != kTouchBarCallbackEnd && GetValue(0) != old) {
    WidgetEvent event(kEventNotify, kNotifyFlags, 0, 0, 0, 0, 0, 0);
    (void)FireCallback(kTouchBarCallbackChanged, &event);
  }
}

void ProgressbarTouch::Notify(int32_t id, float value, uint32_t flag) {
  WidgetEvent event(kEventNotify, kNotifyFlags, 0, 0, std::bit_cast<uint32_t>(value), flag, 0, 0);
  (void)FireCallback(id, &event);
}

}  // namespace qel::widget
