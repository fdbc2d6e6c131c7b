/*
 * Keeps one shared vertex buffer for the unit quad, made on demand by Ensure and dropped by
 * Release, after which the next Ensure makes it anew. A failed step leaves the holder empty, so a
 * later call tries again.
 */
#include "framework/drawobj/text/text_unit_quad.h"

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"

namespace qel {
namespace {

// Never destroyed: texts may outlive static destruction order.
SharedRef<QglVertexBuffer>& Quad() {
  static auto* quad = new SharedRef<QglVertexBuffer>();
  return *quad;
}

// Five floats a vertex make 5 * 4 = 20 bytes, which is kVertexBytes. Texture v grows as y falls: v
// 1 is at y -1.
constexpr float kVertices[TextUnitQuad::kVertexCount][5] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, -1.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 1.0f},
};

}  // namespace

const QglVertexBuffer* TextUnitQuad::Ensure() {
  SharedRef<QglVertexBuffer>& quad = Quad();
  if (quad) return quad.Get();
  QglContext* context = QglContext::Get();
  if (context == nullptr) return nullptr;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  if (!allocator) return nullptr;
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, context->LayoutCache(), kVertexKind, 0);
  // With another stride the GPU would read the floats above at wrong offsets.
  if (!layout || layout->GetStride() != kVertexBytes) return nullptr;
  MustTest<SharedRef<QglVertexBuffer>> buffer =
      MakeShared<QglVertexBuffer>(allocator, layout, kVertices, kVertexCount, 3);
  if (!buffer || buffer->Data() == nullptr) return nullptr;
  SharedRef<QglVertexBuffer> made = buffer.Take();
  quad = made;
  return quad.Get();
}

const QglVertexBuffer* TextUnitQuad::Get() { return Quad().Get(); }

void TextUnitQuad::Release() { Quad().Reset(); }

}  // namespace qel
