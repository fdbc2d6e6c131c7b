#include "framework/widget/classes/image_button/image_button_records.h"

#include "framework/widget/classes/image_button/image_button.h"
#include "framework/widget/records/record_plugin.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

ImageButtonBaseResource::ImageButtonBaseResource() {
  string_refs_.push_back(SlotReference{"label", kButtonPartLabel, {}});
  texture_refs_.push_back(SlotReference{"texture_image", kImageButtonPartImage, {}});
  texture_refs_.push_back(SlotReference{"texture_image_back", kImageButtonPartBack, {}});
}

StyleImageButton::StyleImageButton() {
  image_.ResetDefaults();
  image_back_.ResetDefaults();
  AddDrawObjRecord("image_obj", &image_, kImageButtonPartImage);
  AddDrawObjRecord("image_back_obj", &image_back_, kImageButtonPartBack);
}

int32_t StyleImageButton::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleButton::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("layout_type_x", &layout_type_x_, kParamInt);
  params_->Add("layout_type_y", &layout_type_y_, kParamInt);
  params_->Add("image_margin", &image_margin_, kParamFloat);
  return kWidgetOk;
}

int32_t StyleImageButton::ApplyToWidget(WidgetBase* widget) {
  if (!IsDefined(image_)) image_.color_.w = 0.0f;
  if (!IsDefined(image_back_)) image_back_.color_.w = 0.0f;
  if (const int32_t result = StyleButton::ApplyToWidget(widget); result < 0) return result;
  ImageButton* button = ImageButton::From(widget);
  if (button == nullptr) return kWidgetOk;
  button->set_layout_types(layout_type_x_, layout_type_y_);
  button->set_image_margin(image_margin_);
  // The texture each record names as "texture0", from the resource the
  // record belongs to.
  struct Source {
    PlaneobjResource* record;
    uint8_t slot_id;
  };
  for (const Source& source : {Source{&image_back_, kImageButtonPartBack},
                               Source{&image_, kImageButtonPartImage}}) {
    RecordPlugin* plugin = source.record->plugin_;
    if (plugin == nullptr || source.record->textures_[0].id == 0) continue;
    RefPtr<Surface> texture = plugin->GetTexture(source.record->textures_[0]);
    (void)button->SetDrawObjSurface(texture.Get(), source.slot_id, 0);
  }
  return kWidgetOk;
}

int32_t StyleImageButton::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleButton::ReadFromWidget(widget); result < 0) return result;
  if (ImageButton* button = ImageButton::From(widget)) {
    layout_type_x_ = button->layout_type_x();
    layout_type_y_ = button->layout_type_y();
    image_margin_ = button->image_margin();
  }
  return kWidgetOk;
}

}  // namespace qel::widget
