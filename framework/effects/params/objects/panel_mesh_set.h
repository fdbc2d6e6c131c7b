// PanelMeshSet: the panel renderer's nine meshes over one shared layout:
// four corner pieces, four edge pieces and the top (panel_vertex_
// functions.h). The layout is two attributes of four half floats, ids 0
// (u, v, P) and 3 (the angles), stride 16.
//
// Members lie in the order layout, corners, edges, top, so destruction
// releases the top, the edges from the fourth to the first, the corners
// from the fourth to the first and the layout last: meshes sharing the
// layout keep it alive until the set's own reference goes.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/grid_mesh.h"

namespace qel {

// The panel vertex layout; an empty reference when it cannot be had.
SharedRef<QglVertexLayout> MakePanelLayout();

class PanelMeshSet {
 public:
  PanelMeshSet() = default;
  PanelMeshSet(const PanelMeshSet&) = delete;
  PanelMeshSet& operator=(const PanelMeshSet&) = delete;

  // Replaces everything: a fresh layout, corners of arc_columns x
  // bevel_rows, edges of edge_columns x bevel_rows and a top of
  // edge_columns x edge_columns, each filled by its vertex function.
  void Build(const SharedRef<QglBufferAllocator>& allocator, uint32_t arc_columns,
             uint32_t bevel_rows, uint32_t edge_columns);

  SharedRef<QglVertexLayout> layout;
  GridMesh corners[4];
  GridMesh edges[4];
  GridMesh top;
};

}  // namespace qel
