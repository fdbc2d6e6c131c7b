#include "framework/widget/classes/progress_bar_touch/progressbar_touch_slider.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"

namespace qel::widget {

void ProgressbarTouchSlider::ResizeDrawObjs() {
  Plane::ResizeDrawObjs();
  DrawObj* own = draw_obj();
  if (own == nullptr) return;
  for (const DrawObjEntry& entry : draw_objects_) {
    DrawObj* object = entry.drawObj();
    if (object == nullptr || object == own || entry.SlotId() == 0) continue;
    if ((entry.flags & kDrawObjEntryTakesSize) != 0) object->SetSize(own->GetSize());
  }
}

}  // namespace qel::widget
