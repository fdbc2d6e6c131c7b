/*
 * Builds the earth's grid mesh from a vertex layout and an allocator that it gets from the
 * context.
 */
#include "framework/effects/params/objects/earth_globe.h"

#include "framework/graphics/arl/rvx/qgl_context.h"

namespace qel {

void BuildEarthMesh(GridMesh* mesh, QglContext* context) {
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, context->LayoutCache(), kEarthLayoutKind, 0);
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  *mesh = GridMesh::Build(kEarthGridSize, kEarthGridSize, layout, allocator);
  // Filling comes last, because the assignment above replaces the whole mesh.
  mesh->FillVertices(EarthVertexFunction());
}

}  // namespace qel
