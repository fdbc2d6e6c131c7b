// The context's frame-buffer copy: textures that alias the two buffers of
// the bound target surface (the frame being drawn and the one before), and
// a pass that copies the current buffer into any texture, scaled to it.
//
// The textures are built at the first use over the buffers' own memory
// (through one fixed-address allocator per buffer), so sampling them reads
// what was drawn. The copy remembers which surface and which buffer
// addresses they alias: when another surface is bound, or the bound one's
// buffers moved, they are built again, and a surface that goes away is
// forgotten (ForgetSurface), so a texture never stands for freed memory.
// Without a bound surface the textures last built are used, the current one
// chosen by the frame counter's parity.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/arl_program_bindings.h"
#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglContext;
class Surface;

class FrameBufferCopy : public GlobalHeapObject {
 public:
  FrameBufferCopy() = default;
  virtual ~FrameBufferCopy() = default;
  FrameBufferCopy(const FrameBufferCopy&) = delete;
  FrameBufferCopy& operator=(const FrameBufferCopy&) = delete;

  // The textures of the bound surface (built or rebuilt as above) and the
  // copy's quad and programs (once).
  void CopyTexImage2D(QglContext* context);
  // The texture of the current buffer (flag bit 0 clear) or of the other
  // one (bit 0 set); null before any surface was bound.
  SharedRef<QglTexture>* PopTarget(QglContext* context, uint32_t flags);
  // Draws the current buffer into `target`, scaled to its full size; leaves
  // viewport, scissor and GPU target stack as they were and no scene open.
  // Nothing for an empty target.
  void PushTarget(QglContext* context, const SharedRef<QglTexture>& target);

  // The surface is going away: textures that alias it are dropped.
  void ForgetSurface(const Surface* surface);

  const Surface* GetAliasedSurface() const { return surface_; }
  bool IsInitialised() const { return initialised_ != 0; }

 private:
  // Builds the textures when the bound surface is not the one they alias.
  void AliasBoundSurface(QglContext* context);
  // The buffer index the copy reads now.
  int32_t CurrentIndex(QglContext* context) const;

  SharedRef<QglTexture> textures_[2];
  SharedRef<FramebufferObject> target_;
  SharedRef<QglVertexLayout> layout_;
  SharedRef<QglBufferHolder> quad_;
  ArlCopyVpBinding vertex_binding_;
  VertexProgramInstance vertex_{&vertex_binding_};
  ArlCopyFpBinding fragment_binding_;
  FragmentProgramInstance fragment_{&fragment_binding_};
  uint32_t initialised_ = 0;
  // What the textures alias; not counted (ForgetSurface clears it).
  const Surface* surface_ = nullptr;
  const void* buffers_[2] = {};
};

}  // namespace qel
