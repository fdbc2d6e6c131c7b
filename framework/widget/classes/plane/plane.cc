#include "framework/widget/classes/plane/plane.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/busy_state.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/plane/plane_geometry.h"
#include "framework/widget/classes/plane/plane_resource.h"
#include "framework/widget/classes/plane/style_plane.h"

namespace qel::widget {
namespace {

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
  draw_obj_ = AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPlaneRenderState), 0);
}

Plane::~Plane() {
  // The texture goes before the entries do. The state is left alone: a
  // widget going away posts no state event.
  if (DrawObj* object = WidgetBase::GetDrawObj(0); object != nullptr) {
    object->SetTexture(RefPtr<Surface>(), 0);
  }
}

int32_t Plane::GetState() { return StateOnceLoaded(this); }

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
  const PartGeometry g = FollowWidgetSize(this, *draw_obj_);
  draw_obj_->SetSize(g.size);
  draw_obj_->SetPos(g.position);
}

void Plane::AdjustToContent() {
  if (draw_obj_ != nullptr) AdjustWidgetToContent(this, *draw_obj_);
}

}  // namespace qel::widget
