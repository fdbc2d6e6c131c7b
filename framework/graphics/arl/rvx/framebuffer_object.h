// A GPU target of the context's target stack: what a scene draws into (a
// texture level for colour, optionally levels for depth and stencil).
//
// Each slot names a texture level, or an override object that supplies a
// ready surface record; the current slot sizes the scene: (width >> level,
// height >> level). The colour-surface and depth-stencil records are the
// texture's, built on first use and owned by it.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// Supplies a surface record that someone else built.
class QglSurfaceRecordSource : public GlobalHeapObject {
 public:
  virtual ~QglSurfaceRecordSource() = default;
  virtual void* SurfaceRecord() = 0;
};

struct FramebufferSlot {
  uint32_t level = 0;
  int32_t width = 0;
  int32_t height = 0;
  SharedRef<QglTexture> texture;
  SharedRef<QglSurfaceRecordSource> override_record;
};

class FramebufferObject : public GlobalHeapObject {
 public:
  static constexpr uint32_t kColor = 0;
  static constexpr uint32_t kDepth = 1;
  static constexpr uint32_t kStencil = 2;

  FramebufferObject() = default;
  virtual ~FramebufferObject() = default;
  FramebufferObject(const FramebufferObject&) = delete;
  FramebufferObject& operator=(const FramebufferObject&) = delete;

  // Slot `slot` := {level, the texture's size, texture, no override}; it
  // becomes the current slot. A slot outside 0..2 changes nothing.
  void BindLevel(uint32_t slot, const SharedRef<QglTexture>& texture, uint32_t level);
  void SetOverride(uint32_t slot, SharedRef<QglSurfaceRecordSource> source);

  // The scene size of the current slot; 0 x 0 without one.
  void GetSceneSize(int32_t* width, int32_t* height) const;
  bool HasCurrentSlot() const { return current_ != nullptr; }
  const FramebufferSlot& GetSlot(uint32_t slot) const { return slots_[slot]; }

  // The colour slot's record: the override's, else its texture level's
  // (built on first use), else null.
  void* GetColorSurface();
  // The depth slot's record, else the stencil slot's, else null.
  void* GetDepthStencilSurface();

 private:
  FramebufferSlot slots_[3];
  FramebufferSlot* current_ = nullptr;
};

}  // namespace qel
