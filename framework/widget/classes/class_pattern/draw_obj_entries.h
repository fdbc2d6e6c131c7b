// The draw objects a widget class owns: each sits in an entry of the
// widget's draw-object array, in drawing order, under a slot id (0-255) by
// which the widget's accessors find it.
//
// Entry flags: bit 0 the entry counts when the widget asks whether a draw
// object is busy; bit 1 the object takes the widget's size; bit 2 set on
// every entry a widget class makes; bits 3-10 the slot id. A class appends
// with kDrawObjEntryDefault unless its draw object keeps its own size
// (kDrawObjEntryOwnSize).
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/widget_forward.h"

namespace qel {
class DrawObj;
}  // namespace qel

namespace qel::widget {

inline constexpr uint32_t kDrawObjEntryCountsBusy = 0x1;
inline constexpr uint32_t kDrawObjEntryTakesSize = 0x2;
inline constexpr uint32_t kDrawObjEntryOwned = 0x4;
inline constexpr uint32_t kDrawObjEntryDefault =
    kDrawObjEntryCountsBusy | kDrawObjEntryTakesSize | kDrawObjEntryOwned;
inline constexpr uint32_t kDrawObjEntryOwnSize = kDrawObjEntryCountsBusy | kDrawObjEntryOwned;
inline constexpr uint32_t kDrawObjEntrySlotShift = 3;

constexpr uint32_t DrawObjEntryFlags(uint8_t slot_id, uint32_t low_bits = kDrawObjEntryDefault) {
  return (low_bits & 0x7u) | (static_cast<uint32_t>(slot_id) << kDrawObjEntrySlotShift);
}

// Appends an entry for `object`, which it takes over: the entry holds the
// only reference. Null, or an object whose counted reference cannot be
// made, appends an entry without an object. Answers the object the entry
// holds: null for none, and null when no entry could be appended (the
// object is then gone too).
DrawObj* AppendDrawObjEntry(WidgetBase* widget, DrawObj* object, uint8_t slot_id,
                            uint32_t low_bits = kDrawObjEntryDefault);
// The same for an object just made: one that found no room is null.
DrawObj* AppendDrawObjEntry(WidgetBase* widget, GlobalPtr<DrawObj> made, uint8_t slot_id,
                            uint32_t low_bits = kDrawObjEntryDefault);

// The part form: an entry for `object` (taken over) inserted where its slot
// id keeps the array in slot-id order. Answers the object, or null when
// there is none (a null object, no control block, or no room: the object
// is then gone and no entry was added).
DrawObj* InsertDrawObjPart(WidgetBase* widget, DrawObj* object, uint8_t slot_id,
                           uint32_t low_bits = kDrawObjEntryDefault);
DrawObj* InsertDrawObjPart(WidgetBase* widget, GlobalPtr<DrawObj> made, uint8_t slot_id,
                           uint32_t low_bits = kDrawObjEntryDefault);

}  // namespace qel::widget
