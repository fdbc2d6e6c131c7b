/*
 * Moves a part through its draw object directly, or through the widget's keyed animations when a
 * motion is given. Position and size have separate keys, each a base plus the slot id, so the
 * parts of one widget animate independently.
 */
#include "framework/widget/classes/common/part_placement.h"

#include <memory>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

constexpr uint32_t kModeReplace = 2;

// Called once per animation, so that position and size never share a timer. The answer is null
// when no timer could be made.
std::unique_ptr<Timer> MotionTimer(const PartMotion& motion) {
  GlobalPtr<Timer> made = MakeGlobal<Timer>(motion.curve, kTimerModeOnce, kTimerRepeatForever,
                                            motion.duration_ms, nullptr);
  return made ? made.Take() : nullptr;
}

}  // namespace

void PlacePart(WidgetBase* widget, uint8_t slot_id, const Vector4& position, const Vector4* size,
               const PartMotion* motion) {
  DrawObj* part = widget->GetDrawObj(slot_id);
  if (part == nullptr) return;
  (void)widget->FinishAnimation(kDrawObjKeyPosition + slot_id);
  // Without a new size, a size animation that is already running is left to go on.
  if (size != nullptr) (void)widget->FinishAnimation(kDrawObjKeySize + slot_id);
  if (motion == nullptr) {
    part->SetPos(position);
    if (size != nullptr) part->SetSize(*size);
    return;
  }
  (void)widget->AnimateDrawObj(slot_id, kDrawObjKeyPosition, position, MotionTimer(*motion),
                               kModeReplace);
  if (size != nullptr) {
    (void)widget->AnimateDrawObj(slot_id, kDrawObjKeySize, *size, MotionTimer(*motion),
                                 kModeReplace);
  }
}

}  // namespace qel::widget
