/*
 * Builds the vertex grids and index tables of divided planes. For each axis a list of cut
 * positions is computed, once in texture space and once in the unit square, and the two Write
 * functions cross the x and y lists over the grid. They fill different floats of each vertex, so
 * either can run again without disturbing the other; the texture coordinates do not depend on the
 * drawn size, the positions do. Shapes, lists and index tables have to agree on the column and row
 * counts of a mode.
 */
#include "framework/drawobj/plane/plane_mesh.h"

#include <algorithm>
#include <array>

namespace qel {
namespace {

// Vertices are columns times rows, and indices are six per cell: {4, 6} has 3 by 5 cells, hence 24
// and 90. A changed shape needs the same change in its MakeIndices call and in the lists built for
// that mode.
constexpr PlaneMeshShape kShapes[kPlaneMeshKinds] = {
    {2, 4, 8, 18},   // mode 1: three-slice along y
    {4, 2, 8, 18},   // mode 2: three-slice along x
    {4, 4, 16, 54},  // mode 3: nine-slice
    {4, 6, 24, 90},  // mode 4: nine-slice, y middle in five parts
    {6, 4, 24, 90},  // mode 5: nine-slice, x middle in five parts
};

template <uint32_t kColumns, uint32_t kRows>
constexpr auto MakeIndices() {
  std::array<uint16_t, (kColumns - 1) * (kRows - 1) * 6> indices{};
  uint32_t n = 0;
  for (uint32_t r = 0; r + 1 < kRows; ++r) {
    for (uint32_t c = 0; c + 1 < kColumns; ++c) {
      const auto a = static_cast<uint16_t>(r * kColumns + c);
      const auto b = static_cast<uint16_t>(a + 1);
      const auto below = static_cast<uint16_t>(a + kColumns);
      const auto d = static_cast<uint16_t>(below + 1);
      // In a grid of 4 columns, the cell at row 1, column 2 has corners 6, 7, 10 and 11 and gives
      // 6 7 10 and 7 10 11. The two triangles wind in opposite directions, so a draw that culls by
      // winding would lose half of each cell.
      indices[n++] = a;
      indices[n++] = b;
      indices[n++] = below;
      indices[n++] = b;
      indices[n++] = below;
      indices[n++] = d;
    }
  }
  return indices;
}

constexpr auto kIndices1 = MakeIndices<2, 4>();
constexpr auto kIndices2 = MakeIndices<4, 2>();
constexpr auto kIndices3 = MakeIndices<4, 4>();
constexpr auto kIndices4 = MakeIndices<4, 6>();
constexpr auto kIndices5 = MakeIndices<6, 4>();

constexpr const uint16_t* kIndexTables[kPlaneMeshKinds] = {
    kIndices1.data(), kIndices2.data(), kIndices3.data(), kIndices4.data(), kIndices5.data()};

static_assert(kIndices1.size() == 18 && kIndices3.size() == 54 && kIndices5.size() == 90);

constexpr float kDefaultQuad[kDefaultQuadVertices * kPlaneVertexFloats] = {
    -0.5f, 0.5f,  0.0f, 0.0f, 0.0f,  // top left
    -0.5f, -0.5f, 0.0f, 0.0f, 1.0f,  // bottom left
    0.5f,  0.5f,  0.0f, 1.0f, 0.0f,  // top right
    0.5f,  -0.5f, 0.0f, 1.0f, 1.0f,  // bottom right
};

// Both tests also answer true for modes outside 1 to 5, so the mode is checked before they are
// used.
bool DividesX(int32_t mode) { return mode != 1; }
bool DividesY(int32_t mode) { return mode != 2; }

// Border sizes of an axis as fractions of the drawn size, shared in
// proportion when they would not fit.
void Borders(bool divided, const float ratio[2], float scale, float texels, float drawn,
             float out[2]) {
  out[0] = out[1] = 0.0f;
  if (!divided || !(drawn > 1.0f)) return;
  // Converts a fraction of the texture into a fraction of the drawn size. Ratios of 0.25 with 64
  // texels and scale 1 give 0.125 each at a drawn size of 128; at 20 they would be 0.8 each, and
  // sharing makes them 0.5, so the borders meet and the middle vanishes.
  const float factor = scale * texels / drawn;
  out[0] = ratio[0] * factor;
  out[1] = ratio[1] * factor;
  const float sum = out[0] + out[1];
  if (sum > 1.0f) {
    out[0] /= sum;
    out[1] /= sum;
  }
}

// The five-part rule along one axis: the centre piece keeps its natural size
// and what is left goes half to each stretching piece, shifted by the centre
// position but never so far that a stretching piece shrinks below its own
// size. `descending` gives the y list (top to bottom).
void FivePart(const PlaneDivision& d, float texels, float drawn, const float ratio[2],
              const float border[2], bool descending, float out[6]) {
  float s0 = 0.0f;
  float s1 = 0.0f;
  float h = 0.0f;
  float p = 0.0f;
  if (drawn > 1.0f) {
    s0 = d.stretch[0] * texels / drawn;
    s1 = d.stretch[1] * texels / drawn;
    const float avail = std::max(0.0f, 1.0f - border[0] - border[1]);
    // Here s0 + s1 exceeds an `avail` that is at least 0, so the division cannot be by zero.
    if (avail < s0 + s1) {
      const float shrink = avail / (s0 + s1);
      s0 *= shrink;
      s1 *= shrink;
    }
    const float centre = std::max(
        0.0f, texels * (1.0f - (ratio[0] + ratio[1]) - (d.stretch[0] + d.stretch[1])) / drawn);
    // With 100 texels drawn at 200, ratios 0.1, border scale 1 and stretches 0.2, the borders are
    // 0.05, s0 and s1 0.1 and the centre 0.2. That leaves 0.5, so h is 0.25; a centre position of
    // 20 gives p = 0.1, and the centre piece runs from 0 to 0.2. Without a remainder h and p stay
    // 0 and the centre piece takes whatever space is left.
    const float rem = avail - (s0 + s1 + centre);
    if (rem > 0.0f) {
      h = rem / 2.0f;
      p = std::clamp(d.centre_position / drawn, -h, h);
    }
  }
  const float b0 = border[0];
  const float b1 = border[1];
  if (!descending) {
    const float x[6] = {-0.5f, -0.5f + b0, -0.5f + b0 + s0 + h + p, 0.5f - b1 - s1 - h + p,
                        0.5f - b1, 0.5f};
    std::copy(x, x + 6, out);
  } else {
    // p keeps its plus sign although the list runs downwards, because y grows upwards: a positive
    // centre position moves the centre piece up.
    const float y[6] = {0.5f, 0.5f - b0, 0.5f - b0 - s0 - h + p, -0.5f + b1 + s1 + h + p,
                        -0.5f + b1, -0.5f};
    std::copy(y, y + 6, out);
  }
}

// Calls fn(vertex, row, column) for every vertex of the mode's mesh.
template <typename Fn>
void ForEachVertex(int32_t mode, float* vertices, Fn fn) {
  // The mode is not checked here; both callers return first when their list builder refuses it.
  const PlaneMeshShape& shape = kShapes[mode - 1];
  for (uint32_t r = 0; r < shape.rows; ++r) {
    for (uint32_t c = 0; c < shape.columns; ++c) {
      fn(vertices + (r * shape.columns + c) * kPlaneVertexFloats, r, c);
    }
  }
}

}  // namespace

const PlaneMeshShape* GetPlaneMeshShape(int32_t kind) {
  return kind >= 0 && kind < kPlaneMeshKinds ? &kShapes[kind] : nullptr;
}

const uint16_t* GetPlaneMeshIndices(int32_t kind) {
  return kind >= 0 && kind < kPlaneMeshKinds ? kIndexTables[kind] : nullptr;
}

const float* GetDefaultQuadVertices() { return kDefaultQuad; }

bool BuildPlaneUvLists(const PlaneDivision& d, float* u, float* v) {
  const int32_t m = d.mode;
  if (m < 1 || m > 5) return false;
  const float* rx = d.ratio_x;
  const float* ry = d.ratio_y;
  const float* t = d.stretch;
  if (m == 1) {
    u[0] = 0.0f;
    u[1] = 1.0f;
  } else if (m == 5) {
    // Ratios of 0.1 and stretches of 0.2 cut the texture at 0, 0.1, 0.3, 0.7, 0.9 and 1. The same
    // `stretch` pair serves y in mode 4, since only one axis has five parts.
    const float list[6] = {0.0f, rx[0], rx[0] + t[0], 1.0f - rx[1] - t[1], 1.0f - rx[1], 1.0f};
    std::copy(list, list + 6, u);
  } else {
    const float list[4] = {0.0f, rx[0], 1.0f - rx[1], 1.0f};
    std::copy(list, list + 4, u);
  }
  if (m == 2) {
    v[0] = 0.0f;
    v[1] = 1.0f;
  } else if (m == 4) {
    const float list[6] = {0.0f, ry[0], ry[0] + t[0], 1.0f - ry[1] - t[1], 1.0f - ry[1], 1.0f};
    std::copy(list, list + 6, v);
  } else {
    const float list[4] = {0.0f, ry[0], 1.0f - ry[1], 1.0f};
    std::copy(list, list + 4, v);
  }
  return true;
}

bool BuildPlanePositionLists(const PlaneDivision& d, float* x, float* y) {
  const int32_t m = d.mode;
  // A refused mode leaves both lists unwritten, so callers must not read them after false.
  if (m < 1 || m > 5) return false;
  float bx[2];
  float by[2];
  Borders(DividesX(m), d.ratio_x, d.border_scale, d.texel_width, d.drawn_width, bx);
  Borders(DividesY(m), d.ratio_y, d.border_scale, d.texel_height, d.drawn_height, by);
  if (m == 1) {
    x[0] = -0.5f;
    x[1] = 0.5f;
  } else if (m == 5) {
    FivePart(d, d.texel_width, d.drawn_width, d.ratio_x, bx, false, x);
  } else {
    // The cuts pair with those of the u list by index: borders of 0.125 give -0.5, -0.375, 0.375
    // and 0.5, so each border slice shows its own strip of the texture.
    const float list[4] = {-0.5f, bx[0] - 0.5f, 0.5f - bx[1], 0.5f};
    std::copy(list, list + 4, x);
  }
  if (m == 2) {
    y[0] = 0.5f;
    y[1] = -0.5f;
  } else if (m == 4) {
    FivePart(d, d.texel_height, d.drawn_height, d.ratio_y, by, true, y);
  } else {
    const float list[4] = {0.5f, 0.5f - by[0], by[1] - 0.5f, -0.5f};
    std::copy(list, list + 4, y);
  }
  return true;
}

void WritePlaneTexCoords(const PlaneDivision& d, float* vertices) {
  // Six entries are enough for the longest list, that of a five-part axis.
  float u[6];
  float v[6];
  if (!BuildPlaneUvLists(d, u, v)) return;
  ForEachVertex(d.mode, vertices, [&](float* vertex, uint32_t r, uint32_t c) {
    vertex[3] = u[c];
    vertex[4] = v[r];
  });
}

void WritePlanePositions(const PlaneDivision& d, float* vertices) {
  float x[6];
  float y[6];
  if (!BuildPlanePositionLists(d, x, y)) return;
  ForEachVertex(d.mode, vertices, [&](float* vertex, uint32_t r, uint32_t c) {
    vertex[0] = x[c];
    vertex[1] = y[r];
    vertex[2] = 0.0f;
  });
}

}  // namespace qel
