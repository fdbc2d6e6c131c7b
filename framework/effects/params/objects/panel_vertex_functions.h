// The vertex functions of the panel and bubble meshes. The meshes carry no
// sizes: a panel vertex is a point of the square [-1, 1] x [-1, 1]'s
// outline with two angles, a bubble vertex a point of a 2D profile with its
// normal and its direction round the axis; the vertex programs place them
// from each instance's parameters.
//
// Panel vertex, eight half floats: u, v, P.x, P.y, cos psi, sin psi,
// cos phi, sin phi, with psi = v * pi/2 across the bevel and phi the
// outward angle of the outline in quarter turns. A panel is nine pieces:
// four corners and four edges of PanelBorderVertexFunction (kPanelCorner
// Pieces, kPanelEdgePieces) and the top of PanelTopVertexFunction.
//
// Bubble vertex, eight floats: P.x, P.y, N.x, N.y, u, v, cos theta,
// sin theta, with theta = (1 - u) * 2 pi, so the first and last columns
// meet (2 pi and 0). Rows are profile points.
//
// The constants are single-precision, so cos(pi/2) is about -4.4e-8 (which
// packs to a half 0). Pure functions; nothing is allocated.
#pragma once

#include <array>
#include <cstdint>

#include "framework/effects/params/objects/grid_vertex_functions.h"
#include "framework/runtime/maths/vector2.h"

namespace qel {

inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kQuarterPi = 0.7853982f;
inline constexpr float kSqrt2 = 1.4142135f;
inline constexpr float kTwoPi = 6.2831855f;

// Eight floats as eight truncating half floats (PackHalf per lane).
std::array<uint16_t, 8> PackHalf8(const std::array<float, 8>& values);

// Corner k of the square: sqrt 2 * (cos, sin)(pi/4 + k pi/2); 0 is (1, 1),
// 1 (-1, 1), 2 (-1, -1), 3 (1, -1).
Vector2 PanelCorner(int32_t k);

class PanelBorderVertexFunction final : public HalfVertexFunction {
 public:
  PanelBorderVertexFunction(int32_t from_corner, int32_t to_corner, int32_t from_quarter,
                            int32_t to_quarter)
      : from_corner_(from_corner), to_corner_(to_corner), from_quarter_(from_quarter),
        to_quarter_(to_quarter), from_(PanelCorner(from_corner)), to_(PanelCorner(to_corner)) {}
  // P runs from the from corner to the to corner with u, phi from the from
  // to the to quarter turn; psi = v * pi/2.
  void Compute(float u, float v, uint16_t out[8]) const override;

 private:
  int32_t from_corner_;
  int32_t to_corner_;
  int32_t from_quarter_;
  int32_t to_quarter_;
  // The two corners, worked out once rather than for every vertex.
  Vector2 from_;
  Vector2 to_;
};

// The pieces of the rim: corner k sweeps its quarter turn at corner k, edge
// k runs from corner k to corner k + 1 facing outwards.
struct PanelPiece {
  int32_t from_corner, to_corner, from_quarter, to_quarter;
};
inline constexpr PanelPiece kPanelCornerPieces[4] = {
    {0, 0, 0, 1}, {1, 1, 1, 2}, {2, 2, 2, 3}, {3, 3, 3, 4}};
inline constexpr PanelPiece kPanelEdgePieces[4] = {
    {0, 1, 1, 1}, {1, 2, 2, 2}, {2, 3, 3, 3}, {3, 0, 0, 0}};

inline PanelBorderVertexFunction MakePanelBorderFunction(const PanelPiece& piece) {
  return PanelBorderVertexFunction(piece.from_corner, piece.to_corner, piece.from_quarter,
                                   piece.to_quarter);
}

// (u, v, 0, 0, 0, 0, 0, 0).
class PanelTopVertexFunction final : public HalfVertexFunction {
 public:
  void Compute(float u, float v, uint16_t out[8]) const override;
};

struct BubbleVertex {
  float px, py, nx, ny, u, v, cos_theta, sin_theta;
};

class ProfileVertexFunction {
 public:
  static constexpr uint32_t kVertexBytes = sizeof(BubbleVertex);
  virtual ~ProfileVertexFunction() = default;
  virtual BubbleVertex Compute(int32_t column, int32_t row, int32_t columns,
                               int32_t rows) const = 0;
};

// A surface of revolution of a profile (not owned; x the distance from the
// axis, y the height), one row per profile point.
class BubbleProfileVertexFunction final : public ProfileVertexFunction {
 public:
  static constexpr uint32_t kStartsOnAxis = 2;  // before point 0: point 1 mirrored
  static constexpr uint32_t kEndsOnAxis = 4;    // after the last: the last mirrored
  static constexpr int32_t kCachedColumns = 64;

  BubbleProfileVertexFunction(const Vector2* points, int32_t count, uint32_t flags)
      : points_(points), count_(count), count_again_(count), flags_(flags) {}

  // Under two columns or rows the missing fraction is 0 (u or v 0, theta
  // 2 pi for one column) instead of a division by zero. Builders walk the
  // columns of one row after another, so the point, normal and v of the
  // last row asked for are kept, and so are u, cos theta and sin theta of
  // every column of grids up to kCachedColumns wide (the same values,
  // worked out once per grid instead of once per row).
  BubbleVertex Compute(int32_t column, int32_t row, int32_t columns, int32_t rows) const override;
  // The unit normal at point i: (P(i+1) - P(i-1)) turned a quarter to the
  // left. Coinciding neighbours give the zero vector, never NaN.
  Vector2 NormalAt(int32_t index) const;
  // Point j for j in -1 .. count (the ends as the flags say).
  Vector2 PointAt(int32_t j) const;
  int32_t GetCount() const { return count_; }
  int32_t GetBuilderCount() const { return count_again_; }

 private:
  const Vector2* points_;
  int32_t count_;
  int32_t count_again_;  // the builder's copy of the count; not read here
  uint32_t flags_;
  struct Column {
    float u, cos_theta, sin_theta;
  };
  static Column ColumnAt(int32_t column, int32_t columns);

  // The row that `row_vertex_` holds (P, N and v), or -1.
  mutable int32_t cached_row_ = -1;
  mutable int32_t cached_rows_ = 0;
  mutable BubbleVertex row_vertex_{};
  // The column count that `columns_` holds, or 0.
  mutable int32_t cached_columns_ = 0;
  mutable Column columns_[kCachedColumns] = {};
};

}  // namespace qel
