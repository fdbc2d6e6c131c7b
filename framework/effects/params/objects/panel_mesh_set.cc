/*
 * Builds the panel's grids over one layout and fills them with half-float vertices. The layout's
 * stride must equal HalfVertexFunction's 16 bytes, or the fills write nothing. Without a layout or
 * memory a mesh comes out empty and its fill is skipped, so Build needs no error path of its own.
 */
#include "framework/effects/params/objects/panel_mesh_set.h"

#include "framework/effects/params/objects/effect_textures.h"
#include "framework/effects/params/objects/panel_vertex_functions.h"

namespace qel {

namespace {
constexpr uint32_t kPanelStreamSlot = 0;
}  // namespace

SharedRef<QglVertexLayout> MakePanelLayout() {
  // A layout that finds no room stays empty (AddHalf4Attribute skips it).
  MustTest<SharedRef<QglVertexLayout>> made = MakeShared<QglVertexLayout>(kPanelStreamSlot);
  SharedRef<QglVertexLayout> layout = made ? made.Take() : nullptr;
  // Carried through both calls, so the second attribute follows the first.
  uint32_t offset = 0;
  AddHalf4Attribute(layout, 0, &offset);
  AddHalf4Attribute(layout, 3, &offset);
  return layout;
}

void PanelMeshSet::Build(const SharedRef<QglBufferAllocator>& allocator, uint32_t arc_columns,
                         uint32_t bevel_rows, uint32_t edge_columns) {
  // Meshes of an earlier Build keep the old layout alive until they are replaced below.
  layout = MakePanelLayout();
  for (int32_t i = 0; i < 4; ++i) {
    corners[i] = GridMesh::Build(arc_columns, bevel_rows, layout, allocator);
    edges[i] = GridMesh::Build(edge_columns, bevel_rows, layout, allocator);
    corners[i].FillVertices(MakePanelBorderFunction(kPanelCornerPieces[i]));
    edges[i].FillVertices(MakePanelBorderFunction(kPanelEdgePieces[i]));
  }
  top = GridMesh::Build(edge_columns, edge_columns, layout, allocator);
  top.FillVertices(PanelTopVertexFunction());
}

}  // namespace qel
