#include "framework/widget/records/class_tables.h"

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/textobj_resource.h"

namespace qel::widget {
namespace {

// New planes and texts blend (mode 1), as the draw-object record does by
// default; their depth and face fields stay 0.
constexpr uint32_t kDefaultRenderState = 0x1;

// Each creator answers null when the heap has no room.
template <typename T, typename... Args>
T* Create(Args... args) {
  GlobalPtr<T> made = MakeGlobal<T>(args...);
  return made ? made.Detach() : nullptr;
}

DrawObj* CreatePlane() { return Create<PlaneObj>(kDefaultRenderState); }
DrawObj* CreateText() { return Create<TextObj>(kDefaultRenderState); }
DrawobjResource* CreatePlaneRecord() { return Create<PlaneobjResource>(); }
DrawobjResource* CreateTextRecord() { return Create<TextobjResource>(); }

const DrawObjClassRecord kPlaneobjClass{kPlaneobjResourceTypeName, &CreatePlane,
                                        &CreatePlaneRecord};
const DrawObjClassRecord kTextobjClass{kTextobjResourceTypeName, &CreateText,
                                       &CreateTextRecord};

}  // namespace

WidgetClassMap& GetWidgetClassMap() {
  static WidgetClassMap* map = new WidgetClassMap();
  return *map;
}

DrawObjClassMap& GetDrawObjClassMap() {
  static DrawObjClassMap* map = new DrawObjClassMap();
  return *map;
}

void RegisterWidgetClass(const char* type_name, const WidgetClassRecord& record) {
  GetWidgetClassMap()[String(type_name != nullptr ? type_name : "")] = record;
}

void RegisterDrawObjClass(const char* type_name, const DrawObjClassRecord& record) {
  GetDrawObjClassMap()[String(type_name != nullptr ? type_name : "")] = record;
}

const DrawObjClassRecord& PlaneobjClassRecord() { return kPlaneobjClass; }
const DrawObjClassRecord& TextobjClassRecord() { return kTextobjClass; }

void RegisterDrawObjClasses() {
  RegisterDrawObjClass(kPlaneobjClass.typeName, kPlaneobjClass);
  RegisterDrawObjClass(kTextobjClass.typeName, kTextobjClass);
}

}  // namespace qel::widget
