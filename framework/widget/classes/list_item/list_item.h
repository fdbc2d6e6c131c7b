// ListItem ("list_item"): the cell widget of the list view. A widget with
// one plane as its background (slot id 0, "bg_obj"), a link back to the
// list's record of the cell it shows, a focus flag that the list sets on its
// focused cell (state only: drawing it is up to the item's users), and a
// property store for per-cell data. It plays "press" when touched while it
// captures touches on a press, ends a cell drag when it loses its last
// touch capture, and passes the drag's tracking movements to the list.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/property_store.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/gesture/gesture_codes.h"

namespace qel::widget {

class ListCell;

inline constexpr char kListItemTypeName[] = "list_item";
inline constexpr int32_t kListItemSoundPress = 1;
// Touch-track mode of a drag capture.
inline constexpr uint16_t kListItemDragMode = 0x110;

class ListItem : public WidgetClass<ListItem, WidgetBase> {
 public:
  // creation_flags: a byte whose bit 0 clear leaves the background out;
  // negative means none given (the background is made).
  explicit ListItem(WidgetBase* parent = nullptr, int32_t creation_flags = -1);
  ~ListItem() override;

  static const char* StaticTypeName() { return kListItemTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnPanelTouch(WidgetEvent* event) override;                                  // 9
  int32_t OnGesture(WidgetEvent* event) override;                                     // 10
  int32_t GetState() override;                                                        // 27
  void OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) override;  // 45
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) override;  // 62

  // -1 outside a list.
  int32_t GetSection() const;
  int32_t GetIndex() const;
  void SetFocused() { focused_ = 1; }
  void ClearFocused() { focused_ = 0; }
  bool IsFocused() const { return focused_ != 0; }
  // Captures the pointer for dragging (negative: the pointer that touches
  // the item now); true only when both the capture and the tracking start.
  bool CaptureForDrag(int32_t pointer);
  // Drops the pointer's capture and its tracking; a negative pointer drops
  // every front-panel capture the item holds.
  void ReleaseDrag(int32_t pointer);

  ListCell* cell() const { return cell_; }
  void set_cell(ListCell* cell) { cell_ = cell; }
  PropertyStore& properties() { return properties_; }

 private:
  ListCell* cell_ = nullptr;  // the list's record; not owned
  uint8_t focused_ = 0;
  PropertyStore properties_;
};

}  // namespace qel::widget
