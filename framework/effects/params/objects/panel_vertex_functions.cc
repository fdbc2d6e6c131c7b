/*
 * Computes the packed vertices of the panel's border and top, and the vertices of a bubble made by
 * turning a profile around an axis. A bubble vertex joins a row part (profile point, normal, v)
 * with a column part (u and the angle's cosine and sine). Both parts are cached in the function
 * object by its const Compute, so calls on one object must not overlap.
 */
#include "framework/effects/params/objects/panel_vertex_functions.h"

#include <cmath>

#include "framework/effects/params/objects/effect_vectors.h"

namespace qel {

std::array<uint16_t, 8> PackHalf8(const std::array<float, 8>& values) {
  std::array<uint16_t, 8> halves{};
  for (size_t i = 0; i < halves.size(); ++i) halves[i] = PackHalf(values[i]);
  return halves;
}

// The factor of the square root of 2 puts the corners at unit coordinates: k = 0 gives (1, 1), k =
// 1 gives (-1, 1), k = 2 gives (-1, -1) and k = 3 gives (1, -1), up to rounding.
Vector2 PanelCorner(int32_t k) {
  const float a = kQuarterPi + static_cast<float>(k) * kHalfPi;
  return Vector2(kSqrt2 * std::cos(a), kSqrt2 * std::sin(a));
}

namespace {

void Store(const std::array<float, 8>& values, uint16_t out[8]) {
  for (size_t i = 0; i < values.size(); ++i) out[i] = PackHalf(values[i]);
}

// a / b, or 0 when b is 0 (a grid of one column or row).
float Fraction(int32_t a, int32_t b) {
  return b == 0 ? 0.0f : static_cast<float>(a) / static_cast<float>(b);
}

}  // namespace

// Along u the point moves straight from from_ to to_ while phi turns between the two quarters;
// from quarter 0 to 1, u = 0.5 gives 45 degrees. Equal quarters keep phi constant. Across v, psi
// goes from 0 to 90 degrees.
void PanelBorderVertexFunction::Compute(float u, float v, uint16_t out[8]) const {
  const float px = from_.x + (to_.x - from_.x) * u;
  const float py = from_.y + (to_.y - from_.y) * u;
  const float from = static_cast<float>(from_quarter_);
  const float phi = (from + (static_cast<float>(to_quarter_) - from) * u) * kHalfPi;
  const float psi = v * kHalfPi;
  Store({u, v, px, py, std::cos(psi), std::sin(psi), std::cos(phi), std::sin(phi)}, out);
}

// The halves of (u, v, 0, 0, 0, 0, 0, 0); a zero packs to 0.
void PanelTopVertexFunction::Compute(float u, float v, uint16_t out[8]) const {
  out[0] = PackHalf(u);
  out[1] = PackHalf(v);
  for (int i = 2; i < 8; ++i) out[i] = 0;
}

Vector2 BubbleProfileVertexFunction::PointAt(int32_t j) const {
  if (count_ <= 0 || points_ == nullptr) return Vector2(0.0f, 0.0f);
  const int32_t last = count_ - 1;
  if (j < 0) {
    // Mirrors the second point across the axis so that the normal at the pole follows the axis:
    // with points (0, 1) and (0.3, 0.9) the neighbours are (-0.3, 0.9) and (0.3, 0.9), and the
    // normal is (0, 1).
    if ((flags_ & kStartsOnAxis) != 0 && count_ > 1) return Vector2(-points_[1].x, points_[1].y);
    return points_[0];
  }
  if (j > last) {
    if ((flags_ & kEndsOnAxis) != 0) return Vector2(-points_[last].x, points_[last].y);
    return points_[last];
  }
  return points_[j];
}

// Turns the difference of the two neighbours by a quarter turn. At an end without its axis flag
// PointAt repeats the end point, which makes the difference one-sided.
Vector2 BubbleProfileVertexFunction::NormalAt(int32_t index) const {
  const Vector2 next = PointAt(index + 1);
  const Vector2 previous = PointAt(index - 1);
  const float dx = next.x - previous.x;
  const float dy = next.y - previous.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so that a NaN length also gives the zero normal, as coinciding
  // neighbours do.
  if (!(length > 0.0f)) return Vector2(0.0f, 0.0f);
  return Vector2(-dy / length, dx / length);
}

BubbleProfileVertexFunction::Column BubbleProfileVertexFunction::ColumnAt(int32_t column,
                                                                        int32_t columns) {
  const float u = Fraction(column, columns - 1);
  // The angle runs down from a full turn to 0: of 5 columns, column 2 lies at half a turn. The
  // first and last columns meet at the seam but keep u = 0 and u = 1.
  const float theta = (1.0f - u) * kTwoPi;
  return {u, std::cos(theta), std::sin(theta)};
}

BubbleVertex BubbleProfileVertexFunction::Compute(int32_t column, int32_t row, int32_t columns,
                                                  int32_t rows) const {
  // Walking the grid row by row computes the point and normal once per row. The row count is part
  // of the key because v depends on it.
  if (row != cached_row_ || rows != cached_rows_) {
    const Vector2 p = PointAt(row);
    const Vector2 n = NormalAt(row);
    row_vertex_ = {p.x, p.y, n.x, n.y, 0.0f, Fraction(row, rows - 1), 0.0f, 0.0f};
    cached_row_ = row;
    cached_rows_ = rows;
  }
  Column c;
  // Columns outside the table's range are computed directly, with the same result.
  if (columns > 0 && columns <= kCachedColumns && column >= 0 && column < columns) {
    if (columns != cached_columns_) {
      for (int32_t i = 0; i < columns; ++i) columns_[i] = ColumnAt(i, columns);
      cached_columns_ = columns;
    }
    c = columns_[column];
  } else {
    c = ColumnAt(column, columns);
  }
  BubbleVertex vertex = row_vertex_;
  vertex.u = c.u;
  vertex.cos_theta = c.cos_theta;
  vertex.sin_theta = c.sin_theta;
  return vertex;
}

}  // namespace qel
