// The direct bar's parts as the kinds they are made as: null for a missing
// part or one of another kind (a style or the application may replace one).
#pragma once

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"

namespace qel::widget {

inline TextObj* DirectbarTextPart(DrawObj* object) {
  return object != nullptr && object->IsKindOf(TextObj::kTypeName) ? static_cast<TextObj*>(object)
                                                                    : nullptr;
}

inline PlaneObj* DirectbarPlanePart(DrawObj* object) {
  return object != nullptr && object->IsKindOf(PlaneObj::kTypeName)
             ? static_cast<PlaneObj*>(object)
             : nullptr;
}

}  // namespace qel::widget
