// WidgetBase: the draw-object entries and the slots through which widget
// classes reach their draw objects, textures, texts and sounds.
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

DrawObjEntry* FindEntry(Array<DrawObjEntry>& entries, uint8_t slot_id) {
  for (DrawObjEntry& entry : entries) {
    if (entry.SlotId() == slot_id) return &entry;
  }
  return nullptr;
}

}  // namespace

// FIXME: sizing, validating and drawing reach the draw objects once the
// draw-object layer is linked; until then they do nothing.
void WidgetBase::ResizeDrawObjs() {}
void WidgetBase::UpdateDrawObjs() {}
int32_t WidgetBase::Draw(void* context) { return kWidgetOk; }
int32_t WidgetBase::DrawOverlay(void* context) { return kWidgetOk; }

SharedRef<DrawObj> WidgetBase::SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) {
  DrawObjEntry* entry = FindEntry(draw_objects_, slot_id);
  if (entry == nullptr) return SharedRef<DrawObj>();
  SharedRef<DrawObj> old = entry->ref;
  // A draw pass may still hold the old object: it lives until the next frame.
  WidgetGlobals::DeferredReleases().push_back(old);
  if (ref.Get() != old.Get()) entry->ref = ref;
  return old;
}

int32_t WidgetBase::HasBusyDrawObj() const {
  for (const DrawObjEntry& entry : draw_objects_) {
    if ((entry.flags & 1u) != 0 && DrawObjHooks::IsBusy(entry.drawObj())) return 1;
  }
  return 0;
}

DrawObj* WidgetBase::GetDrawObj(uint8_t slot_id) {
  DrawObjEntry* entry = FindEntry(draw_objects_, slot_id);
  return entry != nullptr ? entry->drawObj() : nullptr;
}

int32_t WidgetBase::SetDrawObjSurface(void* surface, uint8_t slot_id, uint8_t index) {
  return kWidgetCallbackRemoved;
}
int32_t WidgetBase::SetSurface(void* surface) { return SetDrawObjSurface(surface, 0, 0); }
int32_t WidgetBase::GetDrawObjSurface(void** out, uint8_t slot_id, uint8_t index) {
  return kWidgetCallbackRemoved;
}
int32_t WidgetBase::GetSurface(void** out) { return GetDrawObjSurface(out, 0, 0); }
int32_t WidgetBase::SetDrawObjTexture(void* loader, uint8_t slot_id) {
  return SetDrawObjTextureAt(loader, slot_id, 0);
}

// FIXME: texture assignments wait in the environment's pending list once
// the texture loaders exist; until then nothing is queued.
int32_t WidgetBase::SetDrawObjTextureAt(void* loader, uint8_t slot_id, uint8_t index) {
  return kWidgetOk;
}

int32_t WidgetBase::GetPendingTexture(void** out, uint8_t slot_id) {
  if (out != nullptr) *out = nullptr;
  return kWidgetOk;
}

int32_t WidgetBase::SetDrawObjString(const char16_t* text, uint8_t slot_id) {
  return kWidgetCallbackRemoved;
}
int32_t WidgetBase::SetString(const char16_t* text) { return SetDrawObjString(text, 0); }
int32_t WidgetBase::GetDrawObjString(void* out, uint8_t slot_id) { return kWidgetCallbackRemoved; }
int32_t WidgetBase::GetString(void* out) { return GetDrawObjString(out, 0); }

// FIXME: the sound entries come with the sound-table records.
SoundEntry* WidgetBase::FindSoundIndex(int32_t sound_index) { return nullptr; }

}  // namespace qel::widget
