#include "framework/widget/classes/image_slidebar/image_slidebar.h"

#include <cmath>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/busy_state.h"
#include "framework/widget/classes/common/input_control.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/common/part_placement.h"
#include "framework/widget/classes/common/image_region_animation.h"
#include "framework/widget/classes/image_slidebar/image_slidebar_records.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint8_t kCaptureOnPressAndEntry = 3;
constexpr uint32_t kSoundsBeginAndEnd = 0x3;
constexpr uint32_t kNotifyFlags = 0x110000;
constexpr uint32_t kModeReplace = 2;
constexpr uint8_t kHitAreaDefault = 4;
constexpr uint8_t kHitAreaOwnSize = 0;

constexpr uint32_t kPadPress = 0x11;
constexpr uint32_t kPadRepeat = 0x13;
constexpr uint32_t kPadStepDown = 3;
constexpr uint32_t kPadStepUp = 4;

const WidgetClassDescription kImageSlidebarClass{
    kImageSlidebarTypeName,
    nullptr,
    &CreateWidgetOf<ImageSlidebar>,
    {&CreateRecordOf<ImageSlidebarBaseResource>, nullptr, &CreateRecordOf<StyleImageSlidebar>,
     nullptr, &CreateRecordOf<SoundImageSlidebar>}};

int32_t PointerOf(const WidgetEvent* event) { return static_cast<int32_t>(event->data & 0xFF); }

PlaneObj* PlanePart(WidgetBase* widget, uint8_t slot_id) {
  DrawObj* object = widget->GetDrawObj(slot_id);
  return object != nullptr && object->IsKindOf(PlaneObj::kTypeName) ? static_cast<PlaneObj*>(object)
                                                                     : nullptr;
}

std::unique_ptr<Timer> BarTimer(int32_t curve, float ms) {
  GlobalPtr<Timer> made = MakeGlobal<Timer>(static_cast<uint32_t>(curve), kTimerModeOnce,
                                            kTimerRepeatForever, ms, nullptr);
  return made ? made.Take() : nullptr;
}

}  // namespace

const WidgetClassDescription& ImageSlidebar::Description() { return kImageSlidebarClass; }

ImageSlidebar::ImageSlidebar(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  TakeAllInput(this);
  touch_capture_policy_ = kCaptureOnPressAndEntry;
  sound_mask_ = (sound_mask_ & 0xFF000000u) | kSoundsBeginAndEnd;
  (void)draw_objects_.Reserve(2);
  // Every texture set on the parts repeats across a region wider than 1.
  for (uint8_t slot : {kImageSlidebarPartBase, kImageSlidebarPartBar}) {
    GlobalPtr<PlaneObj> plane = MakeGlobal<PlaneObj>(0x111);
    if (plane != nullptr) plane->SetRepeatU();
    (void)AppendDrawObjEntry(
        this, std::move(plane), slot,
        slot == kImageSlidebarPartBase ? kDrawObjEntryDefault : kDrawObjEntryOwnSize);
  }
  ClampIndex();
}

ImageSlidebar::~ImageSlidebar() = default;

int32_t ImageSlidebar::GetState() { return StateOfBusyParts(this); }

void ImageSlidebar::ResizeDrawObjs() {
  WidgetBase::ResizeDrawObjs();
  UpdateBar(false);
}

int32_t ImageSlidebar::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kNone);
}

SoundEntry* ImageSlidebar::FindSoundIndex(int32_t sound_index) {
  if (SoundEntry* own = sound_entries_.Find(sound_index)) return own;
  return WidgetBase::FindSoundIndex(sound_index);
}

void ImageSlidebar::SetSoundEntry(int32_t sound_index, const SoundEntry& entry) {
  sound_entries_.Set(sound_index, entry);
}

int32_t ImageSlidebar::SetPartColor(const Vector4& colour, uint8_t slot_id) {
  DrawObj* part = WidgetBase::GetDrawObj(slot_id);
  if (part == nullptr) return kWidgetRefused;
  part->SetColor(colour);
  return kWidgetOk;
}

int32_t ImageSlidebar::GetPartColor(Vector4* colour, uint8_t slot_id) {
  DrawObj* part = WidgetBase::GetDrawObj(slot_id);
  if (part == nullptr) return kWidgetRefused;
  if (colour != nullptr) *colour = part->GetColorVector();
  return kWidgetOk;
}

int32_t ImageSlidebar::SetBaseMode(int32_t mode) {
  if (mode != 0 && mode != 1) return kWidgetClassOutOfRange;
  base_mode_ = mode;
  (void)SetIndex(index_, false);
  return kWidgetOk;
}

int32_t ImageSlidebar::SetTexMode(int32_t mode) {
  if (mode != 0 && mode != 1) return kWidgetClassOutOfRange;
  tex_mode_ = mode;
  UpdateBaseRegion();
  UpdateBar(false);
  return kWidgetOk;
}

int32_t ImageSlidebar::SetCount(int32_t count) {
  if (count < 1) return kWidgetClassOutOfRange;
  count_ = count;
  ClampIndex();
  UpdateBaseRegion();
  UpdateBar(false);
  return kWidgetOk;
}

int32_t ImageSlidebar::SetIndex(int32_t index, bool animate) {
  index_ = index;
  ClampIndex();
  UpdateBar(animate);
  return kWidgetOk;
}

int32_t ImageSlidebar::SetAnimation(int32_t curve, float time_ms) {
  if (!(time_ms > 0.0f)) return kWidgetClassOutOfRange;
  anim_curve_ = curve;
  anim_time_ = time_ms;
  return kWidgetOk;
}

void ImageSlidebar::ClampIndex() {
  if (index_ < LowestStep()) index_ = LowestStep();
  if (index_ > count_) index_ = count_;
  ratio_ = static_cast<float>(index_) / static_cast<float>(count_);
}

void ImageSlidebar::UpdateBaseRegion() {
  const float across = tex_mode_ == 1 ? static_cast<float>(count_) : 1.0f;
  SetPartTexRegion(kImageSlidebarPartBase, Vector4(0.0f, 0.0f, across, 1.0f), nullptr, 0);
}

void ImageSlidebar::UpdateBar(bool animate) {
  const Vector4& s = size_;
  const float w = s.x;
  if (base_mode_ == 1) {
    (void)SetHitArea(kHitAreaDefault, Vector4(), Vector4());
  } else {
    // A quarter step to the left: a press just left of the bar chooses 0.
    const float step = w / static_cast<float>(count_);
    (void)SetHitArea(kHitAreaOwnSize, Vector4(w + 0.5f * step, s.y, s.z, s.w),
                     Vector4(-0.25f * step, 0.0f, 0.0f, 0.0f));
  }
  const Vector4& o = origin_offset_;
  const Vector4 bar_size(ratio_ * w, s.y, s.z, s.w);
  const Vector4 bar_position(o.x - w * 0.5f + ratio_ * w * 0.5f, o.y, o.z, o.w);
  const float right = tex_mode_ == 1 ? static_cast<float>(index_) : ratio_;
  const Vector4 region(0.0f, 0.0f, right, 1.0f);
  const PartMotion motion{static_cast<uint32_t>(anim_curve_), anim_time_};
  PlacePart(this, kImageSlidebarPartBar, bar_position, &bar_size, animate ? &motion : nullptr);
  SetPartTexRegion(kImageSlidebarPartBar, region,
                   animate ? BarTimer(anim_curve_, anim_time_) : nullptr, kModeReplace);
}

void ImageSlidebar::SetPartTexRegion(uint8_t slot_id, const Vector4& region,
                                     std::unique_ptr<Timer> timer, uint32_t mode) {
  PlaneObj* plane = PlanePart(this, slot_id);
  if (plane == nullptr) return;
  if (timer == nullptr) {
    plane->SetTexRegion(region);
    return;
  }
  const float* now = plane->GetTexRegion();
  const Vector4 start = now != nullptr ? Vector4(now[0], now[1], now[2], now[3])
                                       : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
  GlobalPtr<ImageRegionAnimation> made =
      MakeGlobal<ImageRegionAnimation>(std::move(timer), this, plane, start, region);
  if (made == nullptr) return;
  ImageRegionAnimation* animation = made.Detach();
  (void)AddAnimation(kImageSlidebarRegionKey, animation, mode);
}

int32_t ImageSlidebar::OnPad(WidgetEvent* event) {
  const uint32_t button = event->data & 0xFF;
  const uint32_t sub = event->kind & 0xFFFF;
  const int32_t low = LowestStep();
  int32_t target = -1;
  if (button == kPadStepDown) {
    if (sub == kPadPress && index_ > low) target = index_ - 1;
    if (sub == kPadRepeat) target = index_ == low ? low : index_ > low ? index_ - 1 : -1;
  } else if (button == kPadStepUp) {
    if (sub == kPadPress && index_ < count_) target = index_ + 1;
    if (sub == kPadRepeat) target = index_ == count_ ? count_ : index_ < count_ ? index_ + 1 : -1;
  }
  if (target >= 0) {
    (void)SetIndex(target, true);
    event->MarkConsumed();
  }
  return WidgetBase::OnPad(event);
}

int32_t ImageSlidebar::OnTouch(WidgetEvent* event) {
  OnTouchEvent(event);
  return EventHandler::OnTouch(event);
}

int32_t ImageSlidebar::OnPanelTouch(WidgetEvent* event) {
  OnTouchEvent(event);
  return WidgetBase::OnPanelTouch(event);
}

void ImageSlidebar::OnTouchEvent(WidgetEvent* event) {
  const int32_t pointer = PointerOf(event);
  if (touch_pointer_ >= 0 && pointer != touch_pointer_) return;
  switch (event->kind & 0xFFFF) {
    case 0x21:
    case 0x25:
    case 0x41:
    case 0x44:
      if (touch_pointer_ < 0) {
        touch_pointer_ = pointer;
        (void)PlaySound(kImageSlidebarSoundBegin);
        Notify(kImageSlidebarCallbackStart, 0);
      }
      UpdateFromTouch();
      event->MarkConsumed();
      break;
    case 0x23:
    case 0x43:
      if (touch_pointer_ >= 0) UpdateFromTouch();
      event->MarkConsumed();
      break;
    case 0x22:
    case 0x42:
      EndTouch(0);
      event->MarkConsumed();
      break;
    case 0x28:
    case 0x47:
      EndTouch(1);
      event->MarkConsumed();
      break;
    default:
      break;
  }
}

void ImageSlidebar::UpdateFromTouch() {
  const int32_t pointer = touch_pointer_;
  if (pointer < 0 || pointer >= kTouchPointers || environment_ == nullptr) return;
  HitRecord hit;
  Vector4 point;
  if (environment_->FindTouchCapture(&hit, this) == 0 && hit.pointer == pointer) {
    point = hit.framePoint;
  } else {
    const TouchRay& ray = environment_->pointers_[0][pointer].ray;
    if (IntersectRay(ray.origin, ray.point, Vector4(0.0f, 0.0f, 0.0f, 1.0f),
                     Vector4(0.0f, 0.0f, 1.0f, 0.0f), &hit) != 1) {
      return;
    }
    point = hit.framePoint;
  }
  const float w = size_.x;
  const float f = w >= 1.0f ? point.x / w + 0.5f : 0.0f;
  const int32_t old = index_;
  (void)SetIndex(static_cast<int32_t>(std::ceil(f * static_cast<float>(count_))), false);
  if (index_ != old) Notify(kImageSlidebarCallbackChanged, 0);
}

void ImageSlidebar::EndTouch(uint32_t cancelled) {
  if (touch_pointer_ < 0) return;
  (void)PlaySound(kImageSlidebarSoundEnd);
  Notify(kImageSlidebarCallbackEnd, cancelled);
  touch_pointer_ = -1;
}

void ImageSlidebar::Notify(int32_t id, uint32_t param) {
  WidgetEvent event(kEventNotify, kNotifyFlags, 0, 0, param, 0, 0, 0);
  (void)FireCallback(id, &event);
}

}  // namespace qel::widget
