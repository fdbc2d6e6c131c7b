/*
 * Presets the corner button's records and carries the layout type between a style record and a
 * widget. Listing, applying and reading each hand over to the button style's step, and its
 * negative answer ends the call before the layout type is touched.
 */
#include "framework/widget/classes/corner_button/corner_button_records.h"

#include "framework/widget/classes/corner_button/corner_button.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

CornerButtonBaseResource::CornerButtonBaseResource() {
  string_refs_.push_back(SlotReference{"label", kButtonPartLabel, {}});
  texture_refs_.push_back(SlotReference{"texture_corner", kCornerButtonPartCorner, {}});
}

// The position is measured from the screen's centre with y upwards: 960 / 2 = 480 to the left and
// 544 / 2 = 272 up.
LayoutCornerButton::LayoutCornerButton() {
  pos_ = Vector4(-480.0f, 272.0f, 0.0f, 0.0f);
  size_ = Vector4(kCornerButtonSide, kCornerButtonSide, 0.0f, 0.0f);
  align_[0] = 1;
  align_[1] = 2;
}

StyleCornerButton::StyleCornerButton() {
  corner_.ResetDefaults();
  AddDrawObjRecord("corner_obj", &corner_, kCornerButtonPartCorner);
}

int32_t StyleCornerButton::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleButton::BuildParamList(flags); result < 0) return result;
  if (params_ != nullptr) params_->Add("layout_type", &layout_type_, kParamInt);
  return kWidgetOk;
}

int32_t StyleCornerButton::ApplyToWidget(WidgetBase* widget) {
  // This writes to the record itself, so the zero alpha stays in corner_ after the call.
  if (!IsDefined(corner_)) corner_.color_.w = 0.0f;
  if (const int32_t result = StyleButton::ApplyToWidget(widget); result < 0) return result;
  if (CornerButton* button = CornerButton::From(widget)) button->SetLayoutType(layout_type_);
  return kWidgetOk;
}

int32_t StyleCornerButton::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleButton::ReadFromWidget(widget); result < 0) return result;
  if (CornerButton* button = CornerButton::From(widget)) layout_type_ = button->layout_type();
  return kWidgetOk;
}

}  // namespace qel::widget
