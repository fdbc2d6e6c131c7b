// WidgetBase: the per-orientation lists of position, size and rotation, and
// the animations of draw-object properties and texture frames.
#include <algorithm>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/bubble/bubble_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/animation/frame_animation.h"
#include "framework/widget/animation/orientation_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

constexpr int32_t kOrientationRecordsMax = 255;

}  // namespace

// Replaces the whole list for one property with a copy, so the caller's array may go away
// afterwards. A refusal leaves the old list in place.
int32_t WidgetBase::StoreOrientationRecords(uint32_t property_key,
                                            const OrientationRecord* records, int32_t count) {
  OrientationList* list = OrientationListOf(property_key);
  if (list == nullptr) return kWidgetRefused;
  if (count < 0 || count > kOrientationRecordsMax) {
    // The count is a byte: a longer list would be cut to its low byte.
    tovKernelPrintf("[ERROR]WidgetBase::StoreOrientationRecords: %d records (at most %d)\n",
                    count, kOrientationRecordsMax);
    return kWidgetRefused;
  }
  // Runs before the null and zero tests, so a call without records clears the list. It also runs
  // before the copy, so records must not point into this same list.
  list->Reset();
  if (records == nullptr || count == 0) return kWidgetOk;
  list->records.reset(new OrientationRecord[count]);
  std::copy(records, records + count, list->records.get());
  list->count = static_cast<uint8_t>(count);
  return kWidgetOk;
}

int32_t WidgetBase::StoreOrientationPositions(const OrientationRecord* records, int32_t count) {
  return StoreOrientationRecords(kKeyPosition, records, count);
}
int32_t WidgetBase::StoreOrientationSizes(const OrientationRecord* records, int32_t count) {
  return StoreOrientationRecords(kKeySize, records, count);
}
int32_t WidgetBase::StoreOrientationRotations(const OrientationRecord* records, int32_t count) {
  return StoreOrientationRecords(kKeyEuler, records, count);
}

// Works in two ways. Without a timer, the value for the current orientation is applied at once and
// the records are stored. With a timer, the records go to an OrientationAnimation that starts from
// the current value, and nothing is stored here.
int32_t WidgetBase::SetOrientationValues(uint32_t property_key, const OrientationRecord* records,
                                         int32_t count, uint32_t order_word,
                                         std::unique_ptr<Timer> timer, float delay_ms,
                                         uint32_t key, uint32_t mode, AnimationCallback end,
                                         uintptr_t user_word) {
  // Null is refused here, whereas StoreOrientationRecords takes it as a request to clear.
  if (IsHeldByManipulation() || records == nullptr) return kWidgetRefused;
  // Checked here as well as in StoreOrientationRecords, because by then the widget would already
  // have been moved for a list that is refused.
  if (count < 0 || count > kOrientationRecordsMax) {
    tovKernelPrintf("[ERROR]WidgetBase::SetOrientationValues: %d records (at most %d)\n", count,
                    kOrientationRecordsMax);
    return kWidgetRefused;
  }
  if (timer == nullptr) {
    const OrientationRecord* record = FindOrientationRecord(records, count, orientation_);
    // With no record for the current orientation the property keeps its value, but the list is
    // still stored.
    if (record != nullptr) {
      const Vector4 value(record->x, record->y, record->z, 0.0f);
      int32_t result = kWidgetOk;
      if (property_key == kKeyPosition) {
        result = SetPosition(value, nullptr, kKeyPosition);
      } else if (property_key == kKeySize) {
        result = SetSize(value, nullptr, kKeySize);
      } else {
        result = SetRotation(value, order_word, nullptr, kKeyEuler);
      }
      // A failed setter returns before the store, so the old list stays with the old value.
      if (result != kWidgetOk) return result;
    }
    return StoreOrientationRecords(property_key, records, count);
  }
  // The value read here becomes the animation's start. The rotation is read with order 0 and no
  // reference.
  Vector4 current;
  if (property_key == kKeyPosition) {
    current = GetPosition(0);
  } else if (property_key == kKeySize) {
    current = GetSize(0);
  } else {
    current = GetRotation(0, nullptr, Vector4(), 0);
  }
  // The descriptor supplies the getter and setter, so one animation class serves position, size
  // and rotation.
  GlobalPtr<OrientationAnimation> animation = MakeGlobal<OrientationAnimation>(
      std::move(timer), this, end, user_word, PropertyDescriptor::ForKey(property_key), current,
      records, count);
  if (animation == nullptr) return kWidgetNoMemory;
  (void)AddAnimationDelayed(NormaliseAnimationKey(key, property_key), animation.Detach(), mode,
                            delay_ms);
  return kWidgetOk;
}

int32_t WidgetBase::SetOrientationPositions(const OrientationRecord* records, int32_t count,
                                            std::unique_ptr<Timer> timer, float delay_ms,
                                            uint32_t key, uint32_t mode, AnimationCallback end,
                                            uintptr_t user_word) {
  return SetOrientationValues(kKeyPosition, records, count, 0, std::move(timer), delay_ms, key,
                              mode, end, user_word);
}

int32_t WidgetBase::SetOrientationSizes(const OrientationRecord* records, int32_t count,
                                        std::unique_ptr<Timer> timer, float delay_ms,
                                        uint32_t key, uint32_t mode, AnimationCallback end,
                                        uintptr_t user_word) {
  return SetOrientationValues(kKeySize, records, count, 0, std::move(timer), delay_ms, key, mode,
                              end, user_word);
}

// Takes delay_ms before timer, the reverse of the position and size forms; the call below puts
// them back in the shared order.
int32_t WidgetBase::SetOrientationRotations(const OrientationRecord* records, int32_t count,
                                            uint32_t order_word, float delay_ms,
                                            std::unique_ptr<Timer> timer, uint32_t key,
                                            uint32_t mode, AnimationCallback end,
                                            uintptr_t user_word) {
  return SetOrientationValues(kKeyEuler, records, count, order_word, std::move(timer), delay_ms,
                              key, mode, end, user_word);
}

// Animates one property of the draw object in a slot. Kind checks come first, since a texture
// region needs a plane and a panel property needs a panel; then the key must have a descriptor.
int32_t WidgetBase::AnimateDrawObj(uint8_t slot, uint32_t property_key, const Vector4& target,
                                   std::unique_ptr<Timer> timer, uint32_t mode) {
  const int32_t index = FindDrawObjEntry(slot);
  // The index may lie at or past the end of the list, so it is tested before the element is
  // touched.
  if (index >= draw_objects_.Count() || draw_objects_[index].drawObj() == nullptr) {
    return kWidgetRefused;
  }
  const SharedRef<DrawObj>& object = draw_objects_[index].ref;
  // The top byte may carry hold and loop bits. They are masked off for the checks and the
  // descriptor lookup, while the unmasked key goes to AddAnimation.
  const uint32_t property = property_key & 0x00FFFFFFu;
  if (property == kDrawObjKeyTexRegion && !object->IsKindOf(PlaneObj::kTypeName)) {
    return kWidgetRefused;
  }
  if (property == kDrawObjKeyPanel && !object->IsKindOf(PanelObj::kTypeName)) {
    return kWidgetRefused;
  }
  const PropertyDescriptor* descriptor = DrawObjAnimation::DescriptorFor(property);
  if (descriptor == nullptr) return kWidgetRefused;
  // The target also fills the start for now: the getter takes the animation as its argument, so
  // the real start can be read only once that exists.
  GlobalPtr<DrawObjAnimation> animation =
      MakeGlobal<DrawObjAnimation>(std::move(timer), this, descriptor, target, target, object);
  if (animation == nullptr) return kWidgetNoMemory;
  // Must come before Detach, while the pointer is still held here. Below, the slot is added to the
  // key, so slot 3 queues under property_key + 3 and the same property on another slot has its own
  // entry.
  animation->start = descriptor->getVector(animation.Get());
  (void)AddAnimation(slot + property_key, animation.Detach(), mode);
  return kWidgetOk;
}

// Plays cells of a texture grid on the plane in a slot, or without a timer shows the last frame at
// once.
int32_t WidgetBase::AnimateTextureFrames(uint8_t slot, int32_t columns, int32_t rows,
                                         float delay_ms, int32_t first_frame, int32_t last_frame,
                                         std::unique_ptr<Timer> timer, uint32_t mode,
                                         AnimationCallback end, uintptr_t user_word) {
  const int32_t index = FindDrawObjEntry(slot);
  // The kind test also makes the cast to PlaneObj below valid.
  if (index >= draw_objects_.Count() || draw_objects_[index].drawObj() == nullptr ||
      !draw_objects_[index].drawObj()->IsKindOf(PlaneObj::kTypeName)) {
    return kWidgetRefused;
  }
  const SharedRef<DrawObj>& plane = draw_objects_[index].ref;
  // The slot is part of the key, so frame animations on different slots do not replace or stop
  // each other.
  const uint32_t key = kDrawObjKeyFrames + slot;
  if (timer == nullptr) {
    (void)StopAnimation(key);
    // The frame animation was stopped first, so that it does not overwrite this region on a later
    // step. Out-of-range input is raised to the minimum: last_frame -1 with 0 columns and 0 rows
    // shows cell 0 of a 1 by 1 grid.
    static_cast<PlaneObj*>(plane.Get())
        ->SetTexRegion(FrameAnimation::CellRegion(std::max(0, last_frame), std::max(1, columns),
                                                  std::max(1, rows)));
    return kWidgetOk;
  }
  GlobalPtr<FrameAnimation> animation = MakeGlobal<FrameAnimation>(
      std::move(timer), this, plane, columns, rows, first_frame, last_frame, end, user_word);
  if (animation == nullptr) return kWidgetNoMemory;
  // The same key is set on the animation and used for the map entry. It must be set before Detach
  // gives the pointer away.
  animation->key = key;
  (void)AddAnimationDelayed(key, animation.Detach(), mode, delay_ms);
  return kWidgetOk;
}

}  // namespace qel::widget
