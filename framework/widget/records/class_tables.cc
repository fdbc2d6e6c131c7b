#include "framework/widget/records/class_tables.h"

#include <atomic>
#include <utility>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/textobj_resource.h"
#include "framework/widget/widget_result.h"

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

namespace {

std::atomic<int32_t> g_registration_failure{0};

// The map's key for a class name, or false when the name found no room (a
// copy that came out empty would file the class under "").
bool ClassKey(const char* type_name, String* key) {
  const char* name = type_name != nullptr ? type_name : "";
  *key = String(name);
  if (key->IsEmpty() && name[0] != '\0') {
    g_registration_failure.store(kWidgetNoMemory, std::memory_order_relaxed);
    return false;
  }
  return true;
}

}  // namespace

void RegisterWidgetClass(const char* type_name, const WidgetClassRecord& record) {
  if (String key; ClassKey(type_name, &key)) GetWidgetClassMap()[std::move(key)] = record;
}

void RegisterDrawObjClass(const char* type_name, const DrawObjClassRecord& record) {
  if (String key; ClassKey(type_name, &key)) GetDrawObjClassMap()[std::move(key)] = record;
}

int32_t TakeClassRegistrationFailure() {
  return g_registration_failure.exchange(0, std::memory_order_relaxed);
}

const DrawObjClassRecord& PlaneobjClassRecord() { return kPlaneobjClass; }
const DrawObjClassRecord& TextobjClassRecord() { return kTextobjClass; }

void RegisterDrawObjClasses() {
  RegisterDrawObjClass(kPlaneobjClass.typeName, kPlaneobjClass);
  RegisterDrawObjClass(kTextobjClass.typeName, kTextobjClass);
}

}  // namespace qel::widget
