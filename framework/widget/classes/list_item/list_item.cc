/*
 * Implements the list's cell widget around cell_, a borrowed pointer to the list's record that may
 * be null. A drag begins in CaptureForDrag, reports its movements to the list through OnGesture
 * and ends in OnTouchCaptureChanged once no capture is left; ReleaseDrag lets go of the pointers.
 * The event handlers do the item's own work and still hand the event to WidgetBase.
 */
#include "framework/widget/classes/list_item/list_item.h"

#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/list_item/list_item_records.h"
#include "framework/widget/classes/list_view/list_section.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Every input category but focus.
constexpr uint32_t kListItemCategories = 0xFBF0;
constexpr uint8_t kListItemFlags0 = 0xD0;
constexpr uint32_t kBackgroundRenderState = 0x41;
constexpr uint32_t kFrontPress = 0x41;

const WidgetClassDescription kListItemClass{
    kListItemTypeName,
    nullptr,
    &CreateWidgetOf<ListItem>,
    {nullptr, nullptr, &CreateRecordOf<StyleListItem>, nullptr, &CreateRecordOf<SoundListItem>}};

// Gives null at the first missing link, so callers need to test only the result.
ListView* ListOf(ListCell* cell) {
  return cell != nullptr && cell->section != nullptr ? cell->section->list : nullptr;
}

}  // namespace

const WidgetClassDescription& ListItem::Description() { return kListItemClass; }

ListItem::ListItem(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kListItemCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 1;
  state_flags0_ |= kListItemFlags0;
  // The sign is tested as well as bit 0 because a negative even value such as -2 has the bit clear
  // and must still get the plane; 2 gets none.
  if (creation_flags < 0 || (creation_flags & 0x01) != 0) {
    (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kBackgroundRenderState), 0);
  }
}

// The comparison with this leaves a record alone that already points to another widget.
ListItem::~ListItem() {
  // A cell record that still points here forgets its widget.
  if (cell_ != nullptr && cell_->widget == this) cell_->widget = nullptr;
}

int32_t ListItem::OnPanelTouch(WidgetEvent* event) {
  if (event != nullptr && event->Code() == kFrontPress && touch_capture_policy_ != 0) {
    (void)PlaySound(kListItemSoundPress);
  }
  return WidgetBase::OnPanelTouch(event);
}

int32_t ListItem::OnGesture(WidgetEvent* event) {
  // The gesture code sits in bits 8 to 15 of data. A tracking move is consumed whenever the item
  // has a record, even if that record leads to no list.
  if (event != nullptr && ((event->data >> 8) & 0xFF) == kGestureTrackMove && cell_ != nullptr) {
    if (ListView* list = ListOf(cell_); list != nullptr) list->OnDraggedCellMoved(cell_);
    event->MarkConsumed();
  }
  return WidgetBase::OnGesture(event);
}

// The three start-up and ready states are answered afresh from the draw objects, without writing
// state_; any other state is returned as stored.
int32_t ListItem::GetState() {
  if (state_ == kWidgetStateReady || state_ == kWidgetStateInitialising ||
      state_ == kWidgetStatePreparing) {
    return HasBusyDrawObj() != 0 ? kWidgetStatePreparing : kWidgetStateReady;
  }
  return state_;
}

void ListItem::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {
  WidgetBase::OnTouchCaptureChanged(panel, pointer, notify);
  // Tested after the base has handled the change. With two pointers held, losing one leaves the
  // map filled, so the cell is dropped only with the last.
  if (capture_map_.empty() && cell_ != nullptr) {
    if (ListView* list = ListOf(cell_); list != nullptr) list->DropCell(cell_);
  }
}

int32_t ListItem::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kNone);
}

int32_t ListItem::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) {
  return GetPartTexture(this, out, slot_id, index);
}

int32_t ListItem::GetSection() const { return cell_ != nullptr ? cell_->SectionIndex() : -1; }

// Needs the record alone: a cell without a section still answers its index here, while GetSection
// gives -1.
int32_t ListItem::GetIndex() const { return cell_ != nullptr ? cell_->index : -1; }

bool ListItem::CaptureForDrag(int32_t pointer) {
  if (pointer < 0) {
    if (environment_ == nullptr) return false;
    HitRecord hit;
    if (environment_->FindTouchCapture(&hit, this) < 0) return false;
    pointer = hit.pointer;
  }
  // Zero means success for both calls, and tracking is requested only once the plain capture has
  // been granted.
  if (CaptureTouch(0, pointer, 1) != 0) return false;
  return CaptureTouchWithMode(0, pointer, kListItemDragMode) == 0;
}

void ListItem::ReleaseDrag(int32_t pointer) {
  // The pointers are gathered first because letting go of a capture can change capture_map_, which
  // must not happen while it is being iterated.
  std::vector<int32_t> pointers;
  if (pointer >= 0) {
    pointers.push_back(pointer);
  } else {
    for (const auto& [key, entry] : capture_map_) {
      // A key holds the panel above bit 7 and the pointer in the low byte: 0x003 is pointer 3 on
      // panel 0 and is taken, 0x103 is on panel 1 and is skipped.
      if ((key >> 8) == 0) pointers.push_back(key & 0xFF);
    }
  }
  for (int32_t p : pointers) {
    (void)DropTouch(0, p, 1);
    (void)ReleaseTouchCapture(0, p, 0);
  }
}

}  // namespace qel::widget
