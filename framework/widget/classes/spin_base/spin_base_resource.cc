#include "framework/widget/classes/spin_base/spin_base_resource.h"

#include "framework/widget/classes/spin_base/spin_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t SpinBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("active_on_click", &active_on_click_, kParamBool);
  return kWidgetOk;
}

int32_t SpinBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  if (SpinBase* spin = SpinBase::From(widget_)) spin->SetActiveOnClick(active_on_click_ != 0);
  return kWidgetOk;
}

}  // namespace qel::widget
