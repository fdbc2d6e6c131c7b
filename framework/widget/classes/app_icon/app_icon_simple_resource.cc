/*
 * Registers the two icon attributes behind the base record's own and later hands their values to
 * the widget, provided it is an icon; an error from the base step ends either method before its
 * own part.
 */
#include "framework/widget/classes/app_icon/app_icon_simple_resource.h"

#include "framework/widget/classes/app_icon/app_icon_simple.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t AppIconSimpleResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  // Having no parameter list counts as success.
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("enable_tap", &enable_tap_, kParamBool);
  params_->Add("appearance", &appearance_, kParamInt);
  return kWidgetOk;
}

int32_t AppIconSimpleResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  if (AppIconSimple* icon = AppIconSimple::From(widget_)) {
    icon->SetEnableTap(enable_tap_ != 0);
    icon->SetAppearance(appearance_ == 1 ? 0 : appearance_);
  }
  return kWidgetOk;
}

}  // namespace qel::widget
