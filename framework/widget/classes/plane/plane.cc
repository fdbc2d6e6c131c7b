#include "framework/widget/classes/plane/plane.h"

#include <cmath>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/plane/plane_resource.h"
#include "framework/widget/classes/plane/style_plane.h"

namespace qel::widget {
namespace {

float& Component(Vector4& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : axis == 2 ? v.z : v.w;
}

const WidgetClassDescription kPlaneClass{
    kPlaneTypeName,
    nullptr,
    &CreateWidgetOf<Plane>,
    {&CreateRecordOf<PlaneResource>, nullptr, &CreateRecordOf<StylePlane>, nullptr, nullptr}};

}  // namespace

const WidgetClassDescription& Plane::Description() { return kPlaneClass; }

Plane::Plane(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, creation_flags) {
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  // Without memory for the draw object the entry is still made, empty.
  draw_obj_ = AppendDrawObjEntry(this, new PlaneObj(kPlaneRenderState), 0);
}

Plane::~Plane() {
  // The texture goes before the entries do. The state is left alone: a
  // widget going away posts no state event.
  if (DrawObj* object = WidgetBase::GetDrawObj(0); object != nullptr) {
    object->SetTexture(RefPtr<Surface>(), 0);
  }
}

int32_t Plane::GetState() {
  if ((state_ == kWidgetStateInitialising || state_ == kWidgetStatePreparing) &&
      HasBusyDrawObj() == 0) {
    return kWidgetStateReady;
  }
  return state_;
}

void Plane::UpdateDrawObjs() {
  if (draw_obj_ != nullptr && draw_obj_->GetRedrawCountdown() != 0) OnAdjustFrame();
  WidgetBase::UpdateDrawObjs();
}

SharedRef<DrawObj> Plane::SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) {
  // Only an object that an entry holds may become the plane's own.
  const bool held = FindDrawObjEntry(slot_id) < draw_objects_.Count();
  SharedRef<DrawObj> old = WidgetBase::SetDrawObj(ref, slot_id);
  if (held) draw_obj_ = ref.Get();
  return old;
}

int32_t Plane::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kPrepare);
}

int32_t Plane::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) {
  return GetPartTexture(this, out, slot_id, index);
}

void Plane::SyncDrawObj() {
  if (draw_obj_ == nullptr) return;
  Vector4 size = draw_obj_->GetSize();
  Vector4 pos = draw_obj_->GetPos();
  for (int axis = 0; axis < 3; ++axis) {
    const uint32_t mode = AdjustMode(axis);
    if (mode != 0 && mode != 1) continue;
    Component(size, axis) = size_[axis];
    Component(pos, axis) = 0.0f;
  }
  draw_obj_->SetSize(size);
  draw_obj_->SetPos(pos);
}

void Plane::AdjustToContent() {
  if (AdjustMode(0) == 0 && AdjustMode(1) == 0 && AdjustMode(2) == 0) return;
  if (draw_obj_ == nullptr) return;
  Vector4 minimum;
  Vector4 maximum;
  draw_obj_->GetBounds(&minimum, &maximum);
  Vector4 size = size_;
  for (int axis = 0; axis < 3; ++axis) {
    const uint32_t mode = AdjustMode(axis);
    if (mode != 2 && mode != 3) continue;
    Component(size, axis) =
        (maximum[axis] - minimum[axis]) + std::fabs(maximum[axis] + minimum[axis]);
  }
  if (size.x == size_.x && size.y == size_.y && size.z == size_.z && size.w == size_.w) return;
  (void)ApplySizeAdjusted(size, kChangeFromSetter | kChangeSize, 0);
}

}  // namespace qel::widget
