// The globe's mesh and queued draw: a 64 x 64 grid whose vertex is its own
// place (u, v) in the unit square (two floats, layout kind 0); the earth
// program wraps it round the sphere.
#pragma once

#include <cstdint>

#include "framework/drawobj/pass/render_call.h"
#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/effects/params/objects/grid_vertex_functions.h"

namespace qel {

class EarthRenderer;
class QglContext;

using EarthVertexFunction = IdentityUvFunction;
using EarthRenderCall = RenderCall<EarthRenderer, void (EarthRenderer::*)()>;

inline constexpr uint32_t kEarthGridSize = 64;
inline constexpr uint32_t kEarthLayoutKind = 0;

// Builds the globe into `mesh` (what it held is let go) from the context's
// default memory and fills every vertex; an empty mesh without memory.
void BuildEarthMesh(GridMesh* mesh, QglContext* context);

}  // namespace qel
