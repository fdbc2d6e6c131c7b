// The meshes of divided planes: three-slice, nine-slice and five-part grids
// whose borders keep their texel size while the parts between them stretch.
//
// A texture's division mode m (1 to 5) selects mesh kind m - 1. Vertices are
// five floats (x, y, z, u, v; the GPU layer's attribute kind 20) in the
// plane's unit square, x from -0.5 (left) to 0.5, y from 0.5 (top) to -0.5,
// stored row by row from the top; each grid cell gives the triangles
// (a, b, c) and (b, c, d) of its corners a b / c d, cells row by row, and the
// 16-bit indices are drawn as a triangle list. Each kind's index table is
// built once into a GPU index buffer that every plane of that kind shares;
// planes without a division draw one shared quad as a four-vertex strip.
//
// The builders only compute; PlaneObj owns the buffers they fill.
#pragma once

#include <cstdint>

namespace qel {

inline constexpr int32_t kPlaneMeshKinds = 5;
inline constexpr uint32_t kPlaneVertexFloats = 5;
inline constexpr uint32_t kPlaneVertexBytes = kPlaneVertexFloats * 4;
inline constexpr uint32_t kPlaneVertexKind = 20;  // three position and two texture floats
inline constexpr uint32_t kDefaultQuadVertices = 4;

struct PlaneMeshShape {
  uint32_t columns;
  uint32_t rows;
  uint32_t vertices;
  uint32_t indices;
};

// Shape of mesh kind 0 to 4; null for any other kind.
const PlaneMeshShape* GetPlaneMeshShape(int32_t kind);
// The kind's index table (shape->indices entries); null for any other kind.
const uint16_t* GetPlaneMeshIndices(int32_t kind);
// The four vertices of the default quad, in strip order.
const float* GetDefaultQuadVertices();

// What the builders read of texture 0 and of the plane.
struct PlaneDivision {
  int32_t mode = 0;                   // 1 to 5
  float ratio_x[2] = {};              // low and high border of x, fractions of the texture
  float ratio_y[2] = {};              // the same for y
  float stretch[2] = {};              // the five-part axis's two stretching pieces
  float texel_width = 0.0f;           // W
  float texel_height = 0.0f;          // H
  float drawn_width = 0.0f;           // D x
  float drawn_height = 0.0f;          // D y
  float border_scale = 1.0f;
  float centre_position = 0.0f;
};

// The u list (columns entries) and v list (rows entries) of a mode; false
// for a mode outside 1 to 5.
bool BuildPlaneUvLists(const PlaneDivision& division, float* u, float* v);
// The x list (columns entries, left to right) and y list (rows entries, top
// to bottom); false for a mode outside 1 to 5.
bool BuildPlanePositionLists(const PlaneDivision& division, float* x, float* y);

// Writes u and v, or x and y, of every vertex of the mode's mesh into
// `vertices` (shape->vertices records of five floats).
void WritePlaneTexCoords(const PlaneDivision& division, float* vertices);
void WritePlanePositions(const PlaneDivision& division, float* vertices);

}  // namespace qel
