#include "framework/widget/records/planeobj_resource.h"

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/records/record_plugin.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

PlaneObj* AsPlane(DrawObj* object) {
  return object != nullptr && object->IsKindOf(PlaneObj::kTypeName) ? static_cast<PlaneObj*>(object)
                                                                     : nullptr;
}

constexpr const char* kTextureKeys[kPlaneobjTextures] = {"texture0", "texture1", "texture2",
                                                         "texture3"};

}  // namespace

const char* PlaneobjResource::GetTypeName() const { return kPlaneobjResourceTypeName; }

int32_t PlaneobjResource::BuildParamList(uint32_t flags) {
  if (!BuildDrawobjParamList(flags)) return kWidgetOk;
  for (int32_t i = 0; i < kPlaneobjTextures; ++i) {
    params_->Add(kTextureKeys[i], &textures_[i], kParamTextureId);
  }
  params_->Add("pos", &pos_, kParamFloat3);
  params_->Add("size", &size_, kParamFloat3);
  params_->Add("tex_region", &tex_region_, kParamFloat4);
  params_->Add("align_x", &align_x_, kParamInt);
  params_->Add("align_y", &align_y_, kParamInt);
  params_->Add("scale_mode_x", &scale_mode_x_, kParamInt);
  params_->Add("scale_mode_y", &scale_mode_y_, kParamInt);
  params_->Add("scale_value", &scale_value_, kParamFloat3);
  params_->Add("div_center_pos", &div_center_pos_, kParamFloat);
  params_->Add("div_border_scale", &div_border_scale_, kParamFloat);
  return kWidgetOk;
}

int32_t PlaneobjResource::ApplyToDrawObj(DrawObj* object) {
  PlaneObj* plane = AsPlane(object);
  if (plane == nullptr) return kWidgetRefused;
  const int32_t result = DrawobjResource::ApplyToDrawObj(plane);
  if (result != kWidgetOk) return result;
  if (plugin_ != nullptr) {
    for (int32_t i = 0; i < kPlaneobjTextures; ++i) {
      if (textures_[i].id == 0) continue;
      // A texture found nowhere empties the slot.
      plane->SetTexture(plugin_->GetTexture(textures_[i]), i);
    }
  }
  plane->SetPos(pos_);
  plane->SetSize(size_);
  plane->SetTexRegion(tex_region_);
  plane->SetAlign(align_x_, align_y_);
  plane->SetScaleMode(scale_mode_x_, scale_mode_y_);
  plane->SetScaleValue(scale_value_);
  plane->SetDivCentrePosition(div_center_pos_);
  plane->SetDivBorderScale(div_border_scale_);
  return result;
}

int32_t PlaneobjResource::ReadFromDrawObj(DrawObj* object) {
  PlaneObj* plane = AsPlane(object);
  if (plane == nullptr) return kWidgetRefused;
  const int32_t result = DrawobjResource::ReadFromDrawObj(plane);
  if (result != kWidgetOk) return result;
  pos_ = plane->GetPos();
  size_ = plane->GetSize();
  const float* region = plane->GetTexRegion();
  tex_region_ = region != nullptr ? Vector4(region[0], region[1], region[2], region[3])
                                  : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
  scale_value_ = plane->GetScaleValue();
  align_x_ = plane->GetAlignX();
  align_y_ = plane->GetAlignY();
  scale_mode_x_ = plane->GetScaleModeX();
  scale_mode_y_ = plane->GetScaleModeY();
  div_center_pos_ = plane->GetDivCentrePosition();
  div_border_scale_ = plane->GetDivBorderScale();
  return kWidgetOk;
}

}  // namespace qel::widget
