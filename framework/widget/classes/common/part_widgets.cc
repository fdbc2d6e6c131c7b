/*
 * Does the shared work of an owner widget whose parts are held either by other widgets or by the
 * owner itself. A part arrives already resolved to its holder, and comparing the holder with the
 * owner decides which of the two ids applies. Where the owner's own step is meant, the call is
 * qualified with WidgetBase and so bypasses the owner's overrides, which could otherwise lead back
 * here. The sound functions work on an array the caller owns.
 */
#include "framework/widget/classes/common/part_widgets.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

// Deletion outranks the busy tests, and the owner's draw objects are asked before the part
// widgets. The list may contain null or the owner itself, and both are skipped.
int32_t PartWidgetsState(WidgetBase* owner, const Array<WidgetBase*>& parts) {
  if (owner->IsBeingDeleted()) return owner->state_;
  if (owner->HasBusyDrawObj() != 0) return kWidgetStatePreparing;
  for (WidgetBase* part : parts) {
    if (part != nullptr && part != owner && part->state_ == kWidgetStatePreparing) {
      return kWidgetStatePreparing;
    }
  }
  return kWidgetStateReady;
}

int32_t ColourPartWidgets(WidgetBase* owner, const Array<WidgetBase*>& parts,
                          const Vector4& colour) {
  // Only this answer is returned; what the parts answer to SetColor is dropped.
  const int32_t result = owner->WidgetBase::ApplyColor(colour);
  for (WidgetBase* part : parts) {
    if (part != nullptr && part != owner) (void)part->SetColor(colour);
  }
  return result;
}

// Only one of the two ids is used: part when the owner holds the object, slot when another widget
// does.
DrawObj* ResolvedPartDrawObj(WidgetBase* owner, WidgetBase* holder, uint8_t part, uint8_t slot) {
  if (holder == nullptr) return nullptr;
  if (holder == owner) return owner->WidgetBase::GetDrawObj(part);
  return holder->GetDrawObj(slot);
}

SharedRef<DrawObj> ResolvedPartSetDrawObj(WidgetBase* owner, WidgetBase* holder,
                                          const SharedRef<DrawObj>& ref, uint8_t part,
                                          uint8_t slot) {
  if (holder == nullptr) return SharedRef<DrawObj>();
  if (holder == owner) return owner->WidgetBase::SetDrawObj(ref, part);
  return holder->SetDrawObj(ref, slot);
}

void ResizeSliderParts(Plane* slider) {
  slider->Plane::ResizeDrawObjs();
  const DrawObj* own = slider->draw_obj();
  if (own == nullptr) return;
  for (DrawObjEntry& entry : slider->draw_objects_) {
    // Slot id 0 is passed over, and entries without the takes-size flag keep the size they have.
    if (entry.SlotId() == 0 || (entry.flags & kDrawObjEntryTakesSize) == 0) continue;
    if (DrawObj* object = entry.drawObj(); object != nullptr) object->SetSize(own->GetSize());
  }
}

int32_t ResolvedPartSurface(WidgetBase* owner, WidgetBase* holder, Surface* surface, uint8_t part,
                            uint8_t slot, uint8_t index) {
  if (holder == nullptr) return kWidgetRefused;
  if (holder != owner) return holder->SetDrawObjSurface(surface, slot, index);
  return SetPartTexture(owner, RefPtr<Surface>(surface), part, index, PartPreparation::kNone);
}

int32_t SetDrawObjColour(DrawObj* object, const Vector4& colour) {
  if (object == nullptr) return kWidgetRefused;
  object->SetColor(colour);
  return kWidgetOk;
}

int32_t GetDrawObjColour(DrawObj* object, Vector4* colour) {
  if (object == nullptr || colour == nullptr) return kWidgetRefused;
  *colour = object->GetColorVector();
  return kWidgetOk;
}

SoundEntry* FindOwnSound(Array<SoundEntry>& entries, int32_t sound_index) {
  for (SoundEntry& entry : entries) {
    if (entry.soundIndex == static_cast<uint32_t>(sound_index)) return &entry;
  }
  return nullptr;
}

// The index is not checked against a limit here, so that is left to the caller. The caller's entry
// stays unchanged, because the index is written into a copy.
void StoreOwnSound(Array<SoundEntry>* entries, int32_t sound_index, const SoundEntry& entry) {
  SoundEntry copy = entry;
  copy.soundIndex = static_cast<uint32_t>(sound_index);
  if (SoundEntry* own = FindOwnSound(*entries, sound_index); own != nullptr) {
    *own = copy;
    return;
  }
  (void)entries->PushBack(copy);
}

// The owner travels as a plain number, which keeps nothing alive, so it has to outlive the
// callbacks registered here. Each gesture gets a callback object of its own.
void AddSliderGestures(WidgetBase* slider, EventFunction function, uintptr_t owner) {
  if (slider == nullptr) return;
  for (uint32_t gesture :
       {kGestureTrackStart, kGestureTrackMove, kGestureTrackEnd, kGestureTrackSuspended}) {
    (void)slider->AddCallback(GestureCallbackId(gesture),
                              MakeGlobal<EventFunctionCallback>(function, owner, kCallbackOwned),
                              0);
  }
}

}  // namespace qel::widget
