#include "framework/widget/classes/plane_button/style_plane_button.h"

#include "framework/widget/classes/plane_button/plane_button.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

StylePlaneButton::StylePlaneButton() {
  image_.ResetDefaults();
  glow_.ResetDefaults();
  AddDrawObjRecord("image_obj", &image_, kPlaneButtonPartImage);
  AddDrawObjRecord("glow_obj", &glow_, kPlaneButtonPartGlow);
}

int32_t StylePlaneButton::BuildParamList(uint32_t flags) {
  if (layout_block_ == nullptr) return kWidgetRefused;
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ != nullptr) AddKeys(params_.get());
  return kWidgetOk;
}

int32_t StylePlaneButton::ApplyToWidget(WidgetBase* widget) {
  FillLayoutBlock();
  if (!IsDefined(image_)) image_.color_.w = 0.0f;
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  if (PlaneButton* button = PlaneButton::From(widget)) {
    ApplyTo(button, &glow_, kPlaneButtonPartGlow);
  }
  return kWidgetOk;
}

int32_t StylePlaneButton::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (PlaneButton* button = PlaneButton::From(widget)) ReadFrom(button);
  return kWidgetOk;
}

}  // namespace qel::widget
