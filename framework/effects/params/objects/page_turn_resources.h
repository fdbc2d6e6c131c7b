// The page turn's small GPU resources: the unit quad and its v-flipped twin
// (QuadVertexBuffers), the streaming vertex buffer of the page strips
// (PageTurnVertexStream) and the exponential falloff ramp
// (PageTurnFalloffTexture).
//
// A buffer whose memory cannot be had is left as an empty reference (with a
// log line): the page-turn drawing skips a quad or a stream whose buffer is
// null instead of streaming from nowhere.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

// A vertex buffer as the page turn keeps it: its layout and its memory.
struct PageTurnVertexBuffer {
  SharedRef<QglVertexLayout> layout;
  SharedRef<QglBufferHolder> buffer;

  bool IsEmpty() const { return !buffer; }
};

struct QuadVertexBuffers {
  PageTurnVertexBuffer quad;     // (0, 1, 0, 1), (0, 0, 0, 0), (1, 1, 1, 1), (1, 0, 1, 0)
  PageTurnVertexBuffer flipped;  // the same with v turned over
};

enum class QuadMapping : uint8_t { kUnit, kClip };

// Builds both buffers of the quad (x, y, u, v per vertex, layout kind 2)
// from the context's default memory. `positions` and `texcoords` each map
// their pair from [0, 1] to [-1, 1]; the flipped buffer takes v to -v when
// the texture coordinates are mapped, else to 1 - v. The buffers held
// before are let go first, so a rebuild holds no more memory than a build.
void BuildQuadVertexBuffers(QuadVertexBuffers* out, QuadMapping positions, QuadMapping texcoords);
// The same from the given allocator.
void BuildQuadVertexBuffers(QuadVertexBuffers* out, const SharedRef<QglBufferAllocator>& allocator,
                            QuadMapping positions, QuadMapping texcoords);

class PageTurnVertexStream {
 public:
  // Once only: the name, the capacity in vertices, the layout, and memory
  // for twice the capacity (two halves streamed in turn). A later call
  // changes nothing, even with another capacity.
  void Init(const SharedRef<QglBufferAllocator>& allocator, uint32_t capacity,
            const SharedRef<QglVertexLayout>& layout, const char* name);

  uint32_t GetCapacity() const { return capacity_; }
  bool IsInitialized() const { return initialized_ != 0; }
  const PageTurnVertexBuffer& GetBuffer() const { return buffer_; }
  const String& GetName() const { return name_; }

 private:
  uint32_t capacity_ = 0;
  PageTurnVertexBuffer buffer_;
  String name_;
  uint8_t initialized_ = 0;
};

class PageTurnFalloffTexture {
 public:
  static constexpr int32_t kRows = 8;

  // A width x 8 one-byte texture whose every row holds, at column i,
  // truncate(255 x exp(-k i / (width - 1))) clamped to [0, 1]; both address
  // modes clamp. The texture held before is let go. A width below 2 gives
  // no texture.
  void Build(uint32_t width, float k);

  const SharedRef<QglTexture>& GetTexture() const { return texture_; }
  float GetFactor() const { return k_; }

 private:
  SharedRef<QglTexture> texture_;
  float k_ = 0.0f;
};

// The names the page-turn renderer knows these by.
using QuadMeshPair = QuadVertexBuffers;
using StripVertexBuffer = PageTurnVertexStream;
using ExpMinusLookup = PageTurnFalloffTexture;

}  // namespace qel
