#include "framework/effects/params/objects/panel_vertex_functions.h"

#include <cmath>

#include "framework/effects/params/objects/effect_vectors.h"

namespace qel {

std::array<uint16_t, 8> PackHalf8(const std::array<float, 8>& values) {
  std::array<uint16_t, 8> halves{};
  for (size_t i = 0; i < halves.size(); ++i) halves[i] = PackHalf(values[i]);
  return halves;
}

Vector2 PanelCorner(int32_t k) {
  const float a = kQuarterPi + static_cast<float>(k) * kHalfPi;
  return Vector2(kSqrt2 * std::cos(a), kSqrt2 * std::sin(a));
}

namespace {

void Store(const std::array<float, 8>& values, uint16_t out[8]) {
  const std::array<uint16_t, 8> halves = PackHalf8(values);
  for (size_t i = 0; i < halves.size(); ++i) out[i] = halves[i];
}

// a / b, or 0 when b is 0 (a grid of one column or row).
float Fraction(int32_t a, int32_t b) {
  return b == 0 ? 0.0f : static_cast<float>(a) / static_cast<float>(b);
}

}  // namespace

void PanelBorderVertexFunction::Compute(float u, float v, uint16_t out[8]) const {
  const Vector2 a = PanelCorner(from_corner_);
  const Vector2 b = PanelCorner(to_corner_);
  const float px = a.x + (b.x - a.x) * u;
  const float py = a.y + (b.y - a.y) * u;
  const float from = static_cast<float>(from_quarter_);
  const float phi = (from + (static_cast<float>(to_quarter_) - from) * u) * kHalfPi;
  const float psi = v * kHalfPi;
  Store({u, v, px, py, std::cos(psi), std::sin(psi), std::cos(phi), std::sin(phi)}, out);
}

void PanelTopVertexFunction::Compute(float u, float v, uint16_t out[8]) const {
  Store({u, v, 0, 0, 0, 0, 0, 0}, out);
}

Vector2 BubbleProfileVertexFunction::PointAt(int32_t j) const {
  if (count_ <= 0 || points_ == nullptr) return Vector2(0.0f, 0.0f);
  const int32_t last = count_ - 1;
  if (j < 0) {
    if ((flags_ & kStartsOnAxis) != 0 && count_ > 1) return Vector2(-points_[1].x, points_[1].y);
    return points_[0];
  }
  if (j > last) {
    if ((flags_ & kEndsOnAxis) != 0) return Vector2(-points_[last].x, points_[last].y);
    return points_[last];
  }
  return points_[j];
}

Vector2 BubbleProfileVertexFunction::NormalAt(int32_t index) const {
  const Vector2 next = PointAt(index + 1);
  const Vector2 previous = PointAt(index - 1);
  const float dx = next.x - previous.x;
  const float dy = next.y - previous.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f)) return Vector2(0.0f, 0.0f);
  return Vector2(-dy / length, dx / length);
}

BubbleVertex BubbleProfileVertexFunction::Compute(int32_t column, int32_t row, int32_t columns,
                                                  int32_t rows) const {
  const Vector2 p = PointAt(row);
  const Vector2 n = NormalAt(row);
  const float u = Fraction(column, columns - 1);
  const float v = Fraction(row, rows - 1);
  const float theta = (1.0f - u) * kTwoPi;
  return {p.x, p.y, n.x, n.y, u, v, std::cos(theta), std::sin(theta)};
}

}  // namespace qel
