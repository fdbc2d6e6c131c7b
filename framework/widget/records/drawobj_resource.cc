#include "framework/widget/records/drawobj_resource.h"

#include <algorithm>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {

const char* DrawobjResource::GetTypeName() const { return kDrawobjResourceTypeName; }

DrawobjResource::~DrawobjResource() {
  for (DrawObj* object : targets_) {
    object->RemoveDestroyListener(&DrawobjResource::OnTargetDestroyed,
                                  reinterpret_cast<uintptr_t>(this));
  }
}

void DrawobjResource::ResetDefaults() {
  color_ = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
  blend_ = 1;
}

bool DrawobjResource::BuildDrawobjParamList(uint32_t flags) {
  if (!BuildBaseParamList(flags)) return false;
  params_->Add("color", &color_, kParamFloat4);
  params_->Add("blend", &blend_, kParamInt);
  return true;
}

int32_t DrawobjResource::BuildParamList(uint32_t flags) {
  (void)BuildDrawobjParamList(flags);
  return kWidgetOk;
}

int32_t DrawobjResource::ApplyToDrawObj(DrawObj* object) {
  if (object == nullptr) return kWidgetRefused;
  object->SetColor(color_);
  object->SetRenderState((object->GetRenderState() & ~kRenderStateBlendMask) |
                         (blend_ & kRenderStateBlendMask));
  return kWidgetOk;
}

int32_t DrawobjResource::ReadFromDrawObj(DrawObj* object) {
  if (object == nullptr) return kWidgetRefused;
  const uint32_t packed = object->GetColor();
  color_ = Vector4(static_cast<float>(packed & 0xFF) / 255.0f,
                   static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                   static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((packed >> 24) & 0xFF) / 255.0f);
  blend_ = object->GetRenderState() & kRenderStateBlendMask;
  return kWidgetOk;
}

int32_t DrawobjResource::Apply() {
  if (targets_.empty()) return kWidgetRefused;
  // A target may leave the list while it is applied to.
  const std::list<DrawObj*> targets = targets_;
  for (DrawObj* object : targets) (void)ApplyToDrawObj(object);
  return kWidgetOk;
}

int32_t DrawobjResource::ReadBack() {
  if (targets_.empty()) return kWidgetRefused;
  return ReadFromDrawObj(targets_.front());
}

int32_t DrawobjResource::AddTarget(DrawObj* object) {
  if (object == nullptr) return kWidgetRefused;
  if (std::find(targets_.begin(), targets_.end(), object) != targets_.end()) return kWidgetOk;
  // Without a listener the record would not learn of the object's end and
  // would later write to freed memory: such an object is not taken.
  if (!object->AddDestroyListener(&DrawobjResource::OnTargetDestroyed,
                                  reinterpret_cast<uintptr_t>(this))) {
    tovKernelPrintf("[ERROR]DrawobjResource::AddTarget: both destroy listeners of %p taken\n",
                    static_cast<void*>(object));
    return kWidgetRefused;
  }
  targets_.push_back(object);
  return kWidgetOk;
}

int32_t DrawobjResource::RemoveTarget(DrawObj* object) {
  if (!Unlink(object)) return kWidgetRefused;
  // An object that stays must not call back into this record once it goes.
  object->RemoveDestroyListener(&DrawobjResource::OnTargetDestroyed,
                                reinterpret_cast<uintptr_t>(this));
  return kWidgetOk;
}

bool DrawobjResource::Unlink(DrawObj* object) {
  if (object == nullptr) return false;
  const auto it = std::find(targets_.begin(), targets_.end(), object);
  if (it == targets_.end()) return false;
  targets_.erase(it);
  return true;
}

void DrawobjResource::OnTargetDestroyed(DrawObj* object, uintptr_t record) {
  (void)reinterpret_cast<DrawobjResource*>(record)->Unlink(object);
}

}  // namespace qel::widget
