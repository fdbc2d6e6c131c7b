/*
 * Hands out one process-wide vertex layout, looked up when first needed, and builds flat square
 * grids on it. Build depends on the graphics context for both the layout and the memory.
 */
#include "framework/effects/wave/grid/wave_grid.h"

#include "framework/effects/params/objects/grid_vertex_functions.h"
#include "framework/graphics/arl/rvx/qgl_context.h"

namespace qel {
namespace {

SharedRef<QglVertexLayout>& SharedLayout() {
  static SharedRef<QglVertexLayout> layout;
  return layout;
}

}  // namespace

SharedRef<QglVertexLayout> WaveGrid::SharedVertexLayout() {
  SharedRef<QglVertexLayout>& layout = SharedLayout();
  // A lookup without a context leaves the reference empty, so a later call tries again.
  if (!layout) {
    if (QglContext* context = QglContext::Get()) {
      QglVertexLayout::Lookup(&layout, context->LayoutCache(), kWaveLayoutKind, 0);
    }
  }
  return layout;
}

void WaveGrid::DropSharedVertexLayout() { SharedLayout() = nullptr; }

bool WaveGrid::HasSharedVertexLayout() { return static_cast<bool>(SharedLayout()); }

GridMesh WaveGrid::Build(int32_t size) {
  QglContext* context = QglContext::Get();
  // The sign is tested before the casts below, which would turn -1 into a huge unsigned count.
  if (context == nullptr || size < 0) return GridMesh();
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  GridMesh mesh = GridMesh::Build(static_cast<uint32_t>(size), static_cast<uint32_t>(size),
                                  SharedVertexLayout(), allocator);
  mesh.FillVertices(WaveVertexFunction());
  return mesh;
}

}  // namespace qel
