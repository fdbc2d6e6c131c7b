// The wave instances' grid: a flat unit square of meshSize x meshSize
// vertices on the graphics layer's layout kind 23 (two four-float
// attributes, 32 bytes), each vertex (u, v, 0, 1) in both. The surface's
// shape comes from the position texture, so the grid never changes.
//
// The layout is shared by every instance through one process-wide
// reference, looked up on first use. Destroying any instance drops it and
// the next user looks it up again. Main-loop thread only; not guarded.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

inline constexpr uint32_t kWaveLayoutKind = 23;

class WaveGrid {
 public:
  // A counted reference to the shared layout (empty without a context).
  static SharedRef<QglVertexLayout> SharedVertexLayout();
  // Lets the shared reference go.
  static void DropSharedVertexLayout();
  static bool HasSharedVertexLayout();
  // The grid of `size` x `size` vertices from the context's default memory,
  // filled; an empty mesh when it cannot be had.
  static GridMesh Build(int32_t size);
};

}  // namespace qel
