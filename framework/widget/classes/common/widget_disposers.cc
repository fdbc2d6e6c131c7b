/*
 * Deletes objects handed over as untyped pointers, each of which must have been converted from the
 * base class its cast names.
 */
#include "framework/widget/classes/common/widget_disposers.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/records/resource_base.h"

namespace qel::widget {

void DeleteDrawObject(void* object) { delete static_cast<DrawObj*>(object); }

void DeleteRecord(void* object) { delete static_cast<ResourceBase*>(object); }

}  // namespace qel::widget
