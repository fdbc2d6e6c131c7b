/*
 * Turns the child elements of a style into records, and those records into draw objects of a
 * CompositeDrawer. Reading appends to draw_obj_records_, whose count supplies the next slot id,
 * and applying walks the same list. The plugin and the parameter flags have to be set before an
 * element is read, because each new record takes them over at that moment.
 */
#include "framework/widget/classes/composite_drawer/style_composite_drawer.h"

#include <cstring>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/widget/classes/composite_drawer/composite_drawer.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/textobj_resource.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

constexpr char kNoName[] = "";
constexpr uint32_t kPlaneRenderState = 0x111;

// Null when the heap has no room.
template <typename T, typename... Args>
T* Create(Args... args) {
  GlobalPtr<T> made = MakeGlobal<T>(args...);
  return made ? made.Detach() : nullptr;
}

DrawobjResource* MakeRecord(const CxmlElement& child) {
  if (child.NameIs("planeobj")) return Create<PlaneobjResource>();
  if (child.NameIs("textobj")) return Create<TextobjResource>();
  return nullptr;
}

// The record's kind by its type name's text, so that a record of either
// kind made elsewhere counts too.
DrawObj* MakeDrawObjFor(const DrawobjResource& record) {
  const char* type = record.GetTypeName();
  if (type == nullptr) return nullptr;
  if (std::strcmp(type, kPlaneobjResourceTypeName) == 0) return Create<PlaneObj>(kPlaneRenderState);
  if (std::strcmp(type, kTextobjResourceTypeName) == 0) return Create<TextObj>(kPlaneRenderState);
  return nullptr;
}

}  // namespace

StyleCompositeDrawer::~StyleCompositeDrawer() {
  // The list is emptied after the deletes, so the base destructor finds no dangling pointers in
  // it.
  for (DrawobjResource* record : draw_obj_records_) delete record;
  (void)draw_obj_records_.Resize(0);
}

int32_t StyleCompositeDrawer::BuildParamList(uint32_t flags) {
  // Stored before the base class runs, so the flags are kept even when its step fails.
  param_flags_ = flags;
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  return kWidgetOk;
}

int32_t StyleCompositeDrawer::ApplyElement(const CxmlElement& element) {
  if (const int32_t result = StyleWidget::ApplyElement(element); result < 0) return result;
  if (element.IsEmpty()) return kWidgetOk;
  // The walk is bounded by the child count, which a document whose sibling
  // links form a cycle cannot stretch.
  const int32_t count = element.GetChildCount();
  CxmlElement child = element.GetFirstChild();
  for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
    if (!child.NameIs("planeobj") && !child.NameIs("textobj")) continue;
    // The id counts records, not children: on an empty list, the children textobj, other, planeobj
    // give the planeobj slot id 1.
    const int32_t slot_id = draw_obj_records_.Count();
    // A slot id past 255 would name another part: such records are not
    // made.
    if (slot_id > kCompositeDrawerMaxSlotId) {
      tovKernelPrintf("[WARNING]%s: %x\n", "StyleCompositeDrawer::ApplyElement: records past slot id 255 dropped",
                      static_cast<unsigned>(slot_id));
      // Ends the walk but not the call: the records made so far stay and the answer is still
      // kWidgetOk.
      break;
    }
    DrawobjResource* record = MakeRecord(child);
    // No record was added, so the next suitable child gets this same slot id.
    if (record == nullptr) continue;
    record->ResetDefaults();
    AddDrawObjRecord(kNoName, record, static_cast<uint32_t>(slot_id));
    // The count tells whether the record was added: with 3 records before, 4 means the list now
    // owns it. Otherwise it still belongs to this function and has to be deleted.
    if (draw_obj_records_.Count() != slot_id + 1) {
      delete record;  // the list could not grow
      continue;
    }
    (void)record->SetPlugin(plugin_);
    (void)record->BuildParamList(param_flags_);
    record->element_ = child;
    (void)record->ApplyElement(child);
  }
  return kWidgetOk;
}

int32_t StyleCompositeDrawer::ApplyToWidget(WidgetBase* widget) {
  // A widget that is no CompositeDrawer gets no new objects, only the base class's step below.
  if (CompositeDrawer* drawer = CompositeDrawer::From(widget)) {
    for (DrawobjResource* record : draw_obj_records_) {
      DrawObj* made = MakeDrawObjFor(*record);
      if (made == nullptr) continue;
      // The reference owns the new object from here on, so an object the drawer refuses is
      // released at the end of this pass.
      SharedRef<DrawObj> ref = SharedRef<DrawObj>::Adopt(made);
      (void)drawer->AddDrawObj(ref, static_cast<int32_t>(record->slot_id_));
    }
  }
  // Has to follow the loop, so that the records are applied to the new objects and not to the ones
  // they replaced.
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  return kWidgetOk;
}

}  // namespace qel::widget
