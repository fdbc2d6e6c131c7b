/*
 * Keeps three slots of texture levels and hands a scene its size and surface records. BindLevel
 * fills a slot and makes it current, GetSceneSize reads only that slot, and the two record getters
 * look at fixed slots whichever one is current.
 */
#include "framework/graphics/arl/rvx/framebuffer_object.h"

namespace qel {

void FramebufferObject::BindLevel(uint32_t slot, const SharedRef<QglTexture>& texture,
                                  uint32_t level) {
  if (slot > kStencil) return;
  FramebufferSlot& s = slots_[slot];
  s.level = level;
  s.width = texture ? texture->GetWidth() : 0;
  s.height = texture ? texture->GetHeight() : 0;
  s.texture = texture;
  s.override_record = nullptr;
  current_ = &s;
}

// Neither the stored size nor the current slot changes here, and a later BindLevel on the slot
// drops the override.
void FramebufferObject::SetOverride(uint32_t slot, SharedRef<QglSurfaceRecordSource> source) {
  if (slot <= kStencil) slots_[slot].override_record = std::move(source);
}

// A 960 x 544 texture bound at level 2 gives 240 x 136.
void FramebufferObject::GetSceneSize(int32_t* width, int32_t* height) const {
  if (current_ == nullptr) {
    *width = 0;
    *height = 0;
    return;
  }
  *width = current_->width >> current_->level;
  *height = current_->height >> current_->level;
}

void* FramebufferObject::GetColorSurface() {
  FramebufferSlot& slot = slots_[kColor];
  if (slot.override_record) return slot.override_record->SurfaceRecord();
  if (slot.texture) return slot.texture->GetColorSurface(slot.level);
  return nullptr;
}

void* FramebufferObject::GetDepthStencilSurface() {
  for (uint32_t i : {kDepth, kStencil}) {
    FramebufferSlot& slot = slots_[i];
    if (slot.override_record) return slot.override_record->SurfaceRecord();
    if (slot.texture) return slot.texture->GetDepthStencilSurface();
  }
  return nullptr;
}

}  // namespace qel
