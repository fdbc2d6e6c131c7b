// What the widget classes built of part widgets share (the scroll bars and
// the slide bar): the owner answers for its parts' state and colour, a part
// index resolves to the widget that holds the draw object and its slot id
// there, and the slider's tracking callbacks reach the owner's drag steps.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/event_handler.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/records/sound_entry.h"
#include "framework/widget/widget_forward.h"

namespace qel {
class DrawObj;
class Surface;
struct Vector4;
}  // namespace qel

namespace qel::widget {

class Plane;

// The stored state while the owner is being deleted; 3 while one of its
// draw objects is busy or a part widget is preparing; else 0.
int32_t PartWidgetsState(WidgetBase* owner, const Array<WidgetBase*>& parts);
// The owner's own colour step, then the same colour at once on every part
// widget; the owner's answer.
int32_t ColourPartWidgets(WidgetBase* owner, const Array<WidgetBase*>& parts,
                          const Vector4& colour);
// The draw object of a resolved part: the owner's own under the part index
// when it holds it, else the holder's under its slot id; null without one.
DrawObj* ResolvedPartDrawObj(WidgetBase* owner, WidgetBase* holder, uint8_t part, uint8_t slot);
// A draw object put in a resolved part's place; the replaced one, or none.
SharedRef<DrawObj> ResolvedPartSetDrawObj(WidgetBase* owner, WidgetBase* holder,
                                          const SharedRef<DrawObj>& ref, uint8_t part,
                                          uint8_t slot);
// A slider plane's step of slot 39: the plane's own, then every other draw
// object of it that takes the widget's size takes the plane object's size.
void ResizeSliderParts(Plane* slider);
// A texture on a resolved part (the owner's own parts without preparing);
// -1 without a holder.
int32_t ResolvedPartSurface(WidgetBase* owner, WidgetBase* holder, Surface* surface, uint8_t part,
                            uint8_t slot, uint8_t index);
// A part draw object's colour: 0, or -1 without one.
int32_t SetDrawObjColour(DrawObj* object, const Vector4& colour);
int32_t GetDrawObjColour(DrawObj* object, Vector4* colour);

// A class's own sound entries, kept beside the widget's sound table: the
// entry of the index or null; storing replaces an entry of the same index.
SoundEntry* FindOwnSound(Array<SoundEntry>& entries, int32_t sound_index);
void StoreOwnSound(Array<SoundEntry>* entries, int32_t sound_index, const SoundEntry& entry);

// The slider's tracking callbacks (user word: the owner): start, move, end,
// and a suspended track as an end with the flag.
template <class Owner>
void SliderGestureOf(int32_t id, EventHandler*, WidgetEvent* event, uintptr_t user_word) {
  auto* owner = reinterpret_cast<Owner*>(user_word);
  if (owner == nullptr || event == nullptr) return;
  if (id == GestureCallbackId(kGestureTrackStart)) {
    owner->OnDragStart(event);
  } else if (id == GestureCallbackId(kGestureTrackMove)) {
    owner->OnDragMove(event);
  } else if (id == GestureCallbackId(kGestureTrackEnd)) {
    owner->OnDragEnd(event, false);
  } else if (id == GestureCallbackId(kGestureTrackSuspended)) {
    owner->OnDragEnd(event, true);
  }
}

// Registers SliderGestureOf<Owner> on the slider for the four tracking
// callbacks.
void AddSliderGestures(WidgetBase* slider, EventFunction function, uintptr_t owner);

}  // namespace qel::widget
