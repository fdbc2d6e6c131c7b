// GridMesh: a regular grid of columns x rows vertices in GPU-visible memory,
// drawn as one triangle strip through all its rows (bands joined by
// degenerate triangles, grid_indices.h), with a line list of its edges for
// wireframe drawing built on first use. Every effect grid (wave instances,
// panels, bubbles, the globe, the sky dome) is one of these; only the
// vertex size differs, and FillVertices takes the function of that size.
//
// Indices are 16-bit while the grid has at most 65536 vertices, else
// 32-bit. A grid under 2 x 2 is empty: no indices, nothing filled or drawn.
// When GPU memory cannot be had Build logs once and gives an empty mesh,
// which later steps skip. Copies share the buffers (counted references);
// assigning one mesh to another replaces only the references that differ.
// Used on the thread that runs the effects; nothing is locked.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/grid_vertex_functions.h"
#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglContext;

class GridMesh {
 public:
  static constexpr uint32_t kTriangleStrip = 0x0C000000;
  static constexpr uint32_t kLineList = 0x04000000;
  static constexpr int32_t kIndices16 = 0;
  static constexpr int32_t kIndices32 = 0x01000000;
  // The most vertices a 16-bit index list can reach.
  static constexpr uint64_t kMaxVertices16 = 65536;

  GridMesh() = default;

  // A mesh of the size over `layout`, its vertex memory taken (not filled)
  // and its strip indices written, both from `allocator`.
  static GridMesh Build(uint32_t columns, uint32_t rows, const SharedRef<QglVertexLayout>& layout,
                        const SharedRef<QglBufferAllocator>& allocator);

  // Computes every vertex at (i / (columns - 1), j / (rows - 1)), row by row,
  // each step a refined reciprocal estimate (within one unit in the last
  // place of the quotient).
  // Nothing for an empty mesh, or when the layout's stride is not the
  // function's vertex size (the vertices would not fit their memory).
  void FillVertices(const GridVertexFunction& function);
  void FillVertices(const HalfVertexFunction& function);
  void FillVertices(const GridUvFunction& function);

  // Draws the first n bands (n clamped to 0 .. rows - 1; rows - 1 is all).
  void DrawRows(QglContext* context, int32_t n) const;
  void Draw(QglContext* context) const { DrawRows(context, static_cast<int32_t>(rows) - 1); }
  // Every grid edge as a line; the line list is built on the first call.
  void DrawWireframe(QglContext* context);
  // The sky dome's name for the same drawing.
  void DrawLines(QglContext* context) { DrawWireframe(context); }

  bool IsEmpty() const { return indexCount == 0; }
  void* VertexData() const { return vertexData ? vertexData->Data() : nullptr; }

  uint32_t indexCount = 0;     // strip indices; 0 for an empty mesh
  uint32_t columns = 0;
  uint32_t rows = 0;
  uint32_t indicesPerRow = 0;  // the first band with its joint: DrawRows' stride
  QglIndexBuffer lineIndices{kIndices16, nullptr};
  uint32_t lineIndexCount = 0;
  uint32_t primitive = kTriangleStrip;
  SharedRef<QglVertexLayout> layout;
  SharedRef<QglBufferHolder> vertexData;
  QglIndexBuffer indices{kIndices16, nullptr};

 private:
  // The vertex memory when the mesh has vertices of `bytes` each.
  uint8_t* FillTarget(uint32_t bytes) const;
  template <typename Compute>
  void Fill(uint32_t bytes, const Compute& compute);
  void BindStream(QglContext* context) const;
};

}  // namespace qel
