#include "framework/widget/classes/plane/style_plane.h"

namespace qel::widget {

StylePlane::StylePlane() {
  planeobj_.ResetDefaults();
  AddDrawObjRecord(kPlaneobjRecordName, &planeobj_, 0);
}

}  // namespace qel::widget
