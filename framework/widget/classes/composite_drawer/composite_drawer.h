// CompositeDrawer ("composite_drawer"): a widget that draws whatever plane
// and text objects its style lists, in any number and order. Each
// "planeobj" or "textobj" child of the style element becomes a draw object
// of the widget under slot ids 0, 1, 2, ... in document order; code can add,
// replace and remove draw objects by slot id and fetch them by position.
//
// The draw-object array stays sorted by slot id and holds at most 1024
// entries; entries it makes count for the busy test and keep their own
// size. Slot ids are 0..255: an entry keeps its slot id in eight bits of
// its flags, so a larger id is refused rather than spilled into the other
// bits. It has no input behaviour of its own. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel::widget {

inline constexpr char kCompositeDrawerTypeName[] = "composite_drawer";
inline constexpr int32_t kCompositeDrawerMaxEntries = 1024;
inline constexpr int32_t kCompositeDrawerMaxSlotId = 255;

class CompositeDrawer : public WidgetClass<CompositeDrawer, WidgetBase> {
 public:
  CompositeDrawer(WidgetBase* parent, int32_t creation_flags);

  static const char* StaticTypeName() { return kCompositeDrawerTypeName; }
  static const WidgetClassDescription& Description();

  // A stored state of 0, 1 or 3 reads 3 while a draw object is busy and 0
  // otherwise; any other state as stored.
  int32_t GetState() override;  // 27
  // 0, or 0x80AF4101 without a draw object under the slot id.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id,
                            uint8_t index) override;  // 62

  // 0: a new slot id is inserted at its sorted place, a present one has its
  // object replaced in place. -1 when the array is full, for a slot id
  // outside 0..255 or a null reference.
  [[nodiscard]] virtual int32_t AddDrawObj(const SharedRef<DrawObj>& object,
                                           int32_t slot_id);  // 76
  // Drops the object and the entry of that slot id; nothing without one.
  virtual void RemoveDrawObj(int32_t slot_id);  // 77
  // The object of the entry at that position; null outside the array.
  virtual DrawObj* GetDrawObjAt(int32_t index);  // 78
};

}  // namespace qel::widget
