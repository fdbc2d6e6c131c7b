// WidgetBase: the draw-object entries and the slots through which widget
// classes reach their draw objects, textures, texts and sounds.
#include "framework/drawobj/base/draw_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/environment/texture_loader.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/records/sound_entry.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kEntryBusy = 0x1;
constexpr uint32_t kEntrySized = 0x2;
constexpr uint32_t kPendingShift = 11;
constexpr uint32_t kPendingMask = 0xFu << kPendingShift;
constexpr uint8_t kTextureIndices = 4;
constexpr uint8_t kPendingCountMax = 15;
constexpr uint32_t kSoundIndices = 24;
constexpr int32_t kTextureAppliedCallback = 0x20080005;
constexpr int32_t kTextureFailedCallback = 0x20080006;

DrawObjEntry* FindEntry(Array<DrawObjEntry>& entries, uint8_t slot_id) {
  for (DrawObjEntry& entry : entries) {
    if (entry.SlotId() == slot_id) return &entry;
  }
  return nullptr;
}

int32_t ApplyWaitingTexture(WidgetBase* widget, TextureLoader* texture, uint8_t index,
                            uint8_t sub_index) {
  return widget->ApplyPendingTexture(texture, index, sub_index);
}

// The environment hands every loaded texture back to its widget.
[[maybe_unused]] const bool g_apply_installed = [] {
  SetApplyPendingTextureFunction(&ApplyWaitingTexture);
  return true;
}();

}  // namespace

RefPtr<Surface> TextureLoader::GetSurface() { return RefPtr<Surface>(); }
int32_t TextureLoader::GetResult() { return kWidgetOk; }

int32_t WidgetBase::FindDrawObjEntry(uint8_t slot_id) const {
  for (int32_t i = 0; i < draw_objects_.Count(); ++i) {
    if (draw_objects_[i].SlotId() == slot_id) return i;
  }
  return draw_objects_.Count();
}

int32_t WidgetBase::LowerBoundDrawObjEntry(int32_t slot_id) const {
  for (int32_t i = 0; i < draw_objects_.Count(); ++i) {
    if (draw_objects_[i].SlotId() >= slot_id) return i;
  }
  return draw_objects_.Count();
}

void WidgetBase::ResizeDrawObjs() {
  for (DrawObjEntry& entry : draw_objects_) {
    if ((entry.flags & kEntrySized) != 0 && entry.drawObj() != nullptr) {
      entry.drawObj()->SetSize(size_);
    }
  }
}

void WidgetBase::UpdateDrawObjs() {
  if (IsBeingDeleted()) return;
  for (DrawObjEntry& entry : draw_objects_) {
    if (entry.drawObj() != nullptr) entry.drawObj()->Validate();
  }
}

int32_t WidgetBase::Draw(void* context) {
  if ((state_flags2_ & kFlag2OutsideView) != 0) return kWidgetOk;
  const float alpha = colour_alpha_ * cumulative_alpha_ * cumulative_show_ratio_;
  for (DrawObjEntry& entry : draw_objects_) {
    if (entry.drawObj() == nullptr) continue;
    entry.drawObj()->Update(&world_matrix_, packed_colour_, static_cast<DrawPass*>(context),
                            alpha);
  }
  return kWidgetOk;
}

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
    if ((entry.flags & kEntryBusy) != 0 && DrawObjHooks::IsBusy(entry.drawObj())) return 1;
  }
  return 0;
}

DrawObj* WidgetBase::GetDrawObj(uint8_t slot_id) {
  DrawObjEntry* entry = FindEntry(draw_objects_, slot_id);
  return entry != nullptr ? entry->drawObj() : nullptr;
}

int32_t WidgetBase::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  return kWidgetCallbackRemoved;
}
int32_t WidgetBase::SetSurface(Surface* surface) { return SetDrawObjSurface(surface, 0, 0); }
int32_t WidgetBase::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) {
  return kWidgetCallbackRemoved;
}
int32_t WidgetBase::GetSurface(RefPtr<Surface>* out) { return GetDrawObjSurface(out, 0, 0); }
int32_t WidgetBase::SetDrawObjTexture(TextureLoader* loader, uint8_t slot_id) {
  return SetDrawObjTextureAt(loader, slot_id, 0);
}

int32_t WidgetBase::SetDrawObjTextureAt(TextureLoader* loader, uint8_t slot_id, uint8_t index) {
  // The pending mask holds four texture indices; without an environment
  // there is no list for the assignment to wait in.
  if (environment_ == nullptr || index >= kTextureIndices) return kWidgetRefused;
  DrawObjEntry* entry = FindEntry(draw_objects_, slot_id);
  if (entry == nullptr) return kWidgetOk;
  const uint32_t bit = 1u << (kPendingShift + index);
  if ((entry->flags & bit) != 0) {
    (void)environment_->RemovePendingTexture(this, slot_id, index);
    if (pending_texture_count_ > 0) --pending_texture_count_;
    entry->flags &= ~bit;
  }
  if (environment_->AddPendingTexture(this, loader, slot_id, index) != kWidgetOk) {
    return kWidgetOk;
  }
  entry->flags |= bit;
  if (pending_texture_count_ < kPendingCountMax) ++pending_texture_count_;
  return kWidgetOk;
}

int32_t WidgetBase::ApplyPendingTexture(TextureLoader* loader, uint8_t slot_id, uint8_t index) {
  if (environment_ == nullptr || loader == nullptr ||
      loader->GetState() != kTextureLoaderReady) {
    return kWidgetRefused;
  }
  RefPtr<Surface> surface = loader->GetSurface();
  int32_t result = kWidgetOk;
  if (surface != nullptr) {
    (void)SetDrawObjSurface(surface.Get(), slot_id, index);
    OnAdjustChanged();
    OnAdjustFrame();
    WidgetEvent event =
        WidgetEvent::From(kStateEventTextureApplied, this, kEventPhaseRouted, 0, 0, 0, 0, 0);
    (void)environment_->event_queue().Post(event);
    (void)FireCallback(kTextureAppliedCallback, &event);
  } else {
    result = loader->GetResult();
    WidgetEvent event =
        WidgetEvent::From(kStateEventTextureFailed, this, kEventPhaseRouted, 0,
                          static_cast<uint32_t>(result), slot_id, 0, 0);
    (void)environment_->event_queue().Post(event);
    (void)FireCallback(kTextureFailedCallback, &event);
    if (result != kWidgetOk && result != kWidgetTextureGone) return result;
  }
  DrawObjEntry* entry = FindEntry(draw_objects_, slot_id);
  if (entry != nullptr && index < kTextureIndices) entry->flags &= ~(1u << (kPendingShift + index));
  if (pending_texture_count_ > 0) --pending_texture_count_;
  return result;
}

int32_t WidgetBase::GetPendingTexture(TextureLoader** out, uint8_t slot_id) {
  if (out == nullptr) return kWidgetRefused;
  *out = nullptr;
  if (pending_texture_count_ == 0 || environment_ == nullptr) return kWidgetOk;
  DrawObjEntry* entry = FindEntry(draw_objects_, slot_id);
  if (entry == nullptr) return kWidgetOk;
  const uint32_t mask = (entry->flags & kPendingMask) >> kPendingShift;
  uint8_t index = 0;
  while (index < kTextureIndices && (mask & (1u << index)) == 0) ++index;
  *out = environment_->FindPendingTexture(this, slot_id, index);
  return kWidgetOk;
}

int32_t WidgetBase::SetDrawObjString(const char16_t* text, uint8_t slot_id) {
  return kWidgetCallbackRemoved;
}
int32_t WidgetBase::SetString(const char16_t* text) { return SetDrawObjString(text, 0); }
int32_t WidgetBase::GetDrawObjString(WString* out, uint8_t slot_id) {
  return kWidgetCallbackRemoved;
}
int32_t WidgetBase::GetString(WString* out) { return GetDrawObjString(out, 0); }

SoundEntry* WidgetBase::FindSoundIndex(int32_t sound_index) {
  if (sound_table_ == nullptr) return nullptr;
  for (uint32_t i = 0; i < sound_count_; ++i) {
    if (sound_table_[i].soundIndex == static_cast<uint32_t>(sound_index)) return &sound_table_[i];
  }
  return nullptr;
}

int32_t WidgetBase::PlaySound(int32_t sound_index) {
  if (environment_ == nullptr) return kWidgetRefused;
  const uint32_t n = static_cast<uint32_t>(sound_index) & 0xFF;
  if (n >= kSoundIndices || (sound_mask_ & (1u << n)) == 0) return kWidgetRefused;
  const SoundEntry* entry = FindSoundIndex(static_cast<int32_t>(n));
  if (entry == nullptr || entry->values[0] == 0) return kWidgetRefused;
  const SoundHook& hook = environment_->sound_hook_a_;
  if (hook.function == nullptr) return kWidgetRefused;
  (void)hook.function(entry->values[0], entry->values[1], entry->values[2], entry->values[3],
                      entry->values[4], 0, hook.userWord, entry->volume);
  return kWidgetOk;
}

}  // namespace qel::widget
