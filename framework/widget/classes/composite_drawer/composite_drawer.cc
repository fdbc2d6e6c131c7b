/*
 * Keeps a widget's draw objects in an array sorted by slot id while code adds, replaces and
 * removes them. Lookups by slot id answer an index, and one that is not below the array's count
 * means there is no such entry. New entries go in at the lower bound of their slot id, which keeps
 * the order intact. The texture methods hand over to the shared part accessors.
 */
#include "framework/widget/classes/composite_drawer/composite_drawer.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/busy_state.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/composite_drawer/style_composite_drawer.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

const WidgetClassDescription kCompositeDrawerClass{
    kCompositeDrawerTypeName,
    nullptr,
    &CreateWidgetOf<CompositeDrawer>,
    {nullptr, nullptr, &CreateRecordOf<StyleCompositeDrawer>, nullptr, nullptr}};

}  // namespace

const WidgetClassDescription& CompositeDrawer::Description() { return kCompositeDrawerClass; }

CompositeDrawer::CompositeDrawer(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {}

int32_t CompositeDrawer::GetState() { return StateOfBusyParts(this); }

int32_t CompositeDrawer::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kNone);
}

int32_t CompositeDrawer::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) {
  return GetPartTexture(this, out, slot_id, index);
}

int32_t CompositeDrawer::AddDrawObj(const SharedRef<DrawObj>& object, int32_t slot_id) {
  // The range is tested before the cast to eight bits: 256 would become 0 there and replace the
  // object of slot 0.
  if (slot_id < 0 || slot_id > kCompositeDrawerMaxSlotId || object.Get() == nullptr) {
    return kWidgetRefused;
  }
  const auto slot = static_cast<uint8_t>(slot_id);
  if (FindDrawObjEntry(slot) < draw_objects_.Count()) {
    // The old object's reference comes back and goes with it.
    (void)SetDrawObj(object, slot);
    return kWidgetOk;
  }
  // Only a new slot id makes the array grow, so replacing an object is not subject to this limit.
  if (draw_objects_.Count() >= kCompositeDrawerMaxEntries) return kWidgetRefused;
  DrawObjEntry entry;
  entry.ref = object;
  entry.flags = DrawObjEntryFlags(slot, kDrawObjEntryOwnSize);
  if (draw_objects_.Insert(LowerBoundDrawObjEntry(slot), entry) < 0) return kWidgetRefused;
  return kWidgetOk;
}

void CompositeDrawer::RemoveDrawObj(int32_t slot_id) {
  if (slot_id < 0 || slot_id > kCompositeDrawerMaxSlotId) return;
  const auto slot = static_cast<uint8_t>(slot_id);
  (void)SetDrawObj(SharedRef<DrawObj>(), slot);
  const int32_t index = FindDrawObjEntry(slot);
  // The object has been dropped above; this takes out its entry, and an absent slot id erases
  // nothing.
  if (index < draw_objects_.Count()) (void)draw_objects_.EraseRange(index, index + 1);
}

// Positions follow the slot order, not the order of adding: with slots 2 and 7 present, index 1
// gives the object of slot 7. Adding or removing a lower slot id shifts them.
DrawObj* CompositeDrawer::GetDrawObjAt(int32_t index) {
  if (index < 0 || index >= draw_objects_.Count()) return nullptr;
  return draw_objects_[index].drawObj();
}

}  // namespace qel::widget
