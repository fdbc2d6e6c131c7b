/*
 * Makes a plane that scales to its own texture and inserts it as a part of the button.
 */
#include "framework/widget/classes/button/button_parts.h"

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"

namespace qel::widget {
namespace {

constexpr int32_t kScaleToTexture = 3;

}  // namespace

DrawObj* InsertOwnSizePlanePart(WidgetBase* button, uint8_t slot_id) {
  GlobalPtr<PlaneObj> made = MakeGlobal<PlaneObj>(kButtonPartRenderStateWord);
  if (made == nullptr) return nullptr;
  // Detach gives up the local pointer's hold, as the part is inserted with the owned flag.
  PlaneObj* plane = made.Detach();
  plane->SetScaleMode(kScaleToTexture, kScaleToTexture);
  return InsertDrawObjPart(button, plane, slot_id, kDrawObjEntryOwned);
}

}  // namespace qel::widget
