// The context's clear pass: fills the current target with the clear colour
// by drawing a full-screen quad with its own pair of programs.
//
// Built lazily at the first colour clear: the quad (four corners of clip
// space in a 32-byte vertex buffer of the "default" allocator, layout kind
// 0) and the program instances. A clear opens a scene on the bound target
// when none is open and leaves it open for the drawing that follows; inside
// an open scene it draws into the caller's scene. Blending goes off; the
// rest of the render state is the caller's.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/arl_program_bindings.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglContext;

// The quad both full-screen passes draw: (-1, 1), (-1, -1), (1, 1), (1, -1)
// as a strip, in a buffer of the context's "default" allocator. False when
// the layout or the buffer cannot be had.
bool MakeFullScreenQuad(QglContext* context, SharedRef<QglVertexLayout>* layout,
                        SharedRef<QglBufferHolder>* buffer);
// Binds the quad to stream 0 and draws its four vertices.
void DrawFullScreenQuad(QglContext* context, const SharedRef<QglBufferHolder>& buffer);

class ClearBase : public GlobalHeapObject {
 public:
  // Colour (0, 0, 1, 0) until SetColor.
  ClearBase();
  virtual ~ClearBase() = default;
  ClearBase(const ClearBase&) = delete;
  ClearBase& operator=(const ClearBase&) = delete;

  void SetColor(const float colour[4]);
  // Clears when flag value 4 is set; other bits are ignored.
  void clear(QglContext* context, uint32_t flags);

  const float* GetColor() const { return colour_; }
  bool IsInitialised() const { return initialised_ != 0; }

 private:
  void Init(QglContext* context);

  uint32_t initialised_ = 0;
  SharedRef<QglVertexLayout> layout_;
  SharedRef<QglBufferHolder> quad_;
  ArlClearVpBinding vertex_binding_;
  VertexProgramInstance vertex_{&vertex_binding_};
  ArlClearFpBinding fragment_binding_;
  FragmentProgramInstance fragment_{&fragment_binding_};
  float colour_[4] = {0.0f, 0.0f, 1.0f, 0.0f};
};

}  // namespace qel
