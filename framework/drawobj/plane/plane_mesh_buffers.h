// The GPU buffers of plane meshes: each plane's own vertex buffer, the index
// buffer that all planes of one mesh kind share (made when the kind's use
// count goes from 0 to 1, released when it returns to 0), and the default
// quad that every plane without a mesh draws (made by the first plane draw,
// released when the last plane goes).
//
// Buffers come from the GPU context's default allocator in the layout of
// attribute kind 20; without a context, or when memory runs out, nothing is
// made and callers go on without it. Main-loop thread only, unguarded.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglIndexBuffer;
class QglVertexBuffer;

class PlaneMeshBuffers {
 public:
  // A zero-filled vertex buffer of `vertices` vertices, or empty.
  static SharedRef<QglVertexBuffer> MakeVertexBuffer(uint32_t vertices);
  // Tells the GPU that the CPU rewrote the buffer's vertices.
  static void VertexDataWritten(const QglVertexBuffer& buffer);

  // One more user of the kind's index buffer; false (no user added) when
  // the buffer cannot be made.
  [[nodiscard]] static bool AcquireIndexBuffer(int32_t kind);
  static void ReleaseIndexBuffer(int32_t kind);
  static const QglIndexBuffer* GetIndexBuffer(int32_t kind);
  static int32_t GetUseCount(int32_t kind);

  // The default quad, made on first use (null when it cannot be made).
  static const QglVertexBuffer* GetDefaultQuad();
  static bool HasDefaultQuad();
  static void ReleaseDefaultQuad();
};

}  // namespace qel
