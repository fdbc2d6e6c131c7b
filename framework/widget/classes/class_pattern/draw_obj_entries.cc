/*
 * Puts draw objects into a widget's draw-object array, either at the end or at the place found for
 * the slot id. The functions take the object over on every path, so a caller must not delete it
 * afterwards and should go on with the returned pointer only. The GlobalPtr overloads unwrap the
 * object and pass it to the raw-pointer forms.
 */
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {

DrawObj* AppendDrawObjEntry(WidgetBase* widget, DrawObj* object, uint8_t slot_id,
                            uint32_t low_bits) {
  if (widget == nullptr) {
    delete object;
    return nullptr;
  }
  Array<DrawObjEntry>& entries = widget->draw_objects_;
  // A widget's first entry reserves room for one; later ones grow the array
  // in its own steps.
  if (entries.Capacity() == 0 && !entries.Reserve(1)) {
    delete object;
    return nullptr;
  }
  DrawObjEntry entry;
  entry.ref = SharedRef<DrawObj>::Adopt(object);
  entry.flags = DrawObjEntryFlags(slot_id, low_bits);
  // An object whose control block could not be made is already gone.
  if (!entries.PushBack(entry)) return nullptr;
  return entry.drawObj();
}

DrawObj* AppendDrawObjEntry(WidgetBase* widget, GlobalPtr<DrawObj> made, uint8_t slot_id,
                            uint32_t low_bits) {
  return AppendDrawObjEntry(widget, made == nullptr ? nullptr : made.Detach(), slot_id, low_bits);
}

DrawObj* InsertDrawObjPart(WidgetBase* widget, GlobalPtr<DrawObj> made, uint8_t slot_id,
                           uint32_t low_bits) {
  return InsertDrawObjPart(widget, made == nullptr ? nullptr : made.Detach(), slot_id, low_bits);
}

DrawObj* InsertDrawObjPart(WidgetBase* widget, DrawObj* object, uint8_t slot_id,
                           uint32_t low_bits) {
  // Unlike the append form, a null object adds no entry here.
  if (object == nullptr) return nullptr;
  if (widget == nullptr) {
    delete object;
    return nullptr;
  }
  DrawObjEntry entry;
  entry.ref = SharedRef<DrawObj>::Adopt(object);
  // Checked before the insert, so that an object without a control block leaves no empty entry in
  // the array.
  if (entry.drawObj() == nullptr) return nullptr;
  entry.flags = DrawObjEntryFlags(slot_id, low_bits);
  if (widget->draw_objects_.Insert(widget->LowerBoundDrawObjEntry(slot_id), entry) < 0) {
    // The local entry holds the only reference, so returning destroys the object.
    return nullptr;
  }
  return entry.drawObj();
}

}  // namespace qel::widget
