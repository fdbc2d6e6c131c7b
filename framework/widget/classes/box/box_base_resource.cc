/*
 * Registers the exclusive list's key after the plane's own keys, and hands the list to the widget
 * once the plane's part has been applied.
 */
#include "framework/widget/classes/box/box_base_resource.h"

#include "framework/widget/classes/box/box.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t BoxBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = PlaneResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("exclusive_list", &exclusive_list_, kParamText);
  return kWidgetOk;
}

int32_t BoxBaseResource::Apply() {
  if (const int32_t result = PlaneResource::Apply(); result < 0) return result;
  // A null list, the default when the key is absent, leaves the box's present list alone.
  if (exclusive_list_ != nullptr && widget_->IsKindOf(Box::StaticTypeName()) != 0) {
    static_cast<Box*>(widget_)->SetExclusiveList(exclusive_list_);
  }
  return kWidgetOk;
}

}  // namespace qel::widget
