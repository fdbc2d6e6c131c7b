/*
 * Implements a rectangle held as centre and size, with edges derived on demand. Whole-rectangle
 * operations split into independent x and y work, and the intersection and edge setters run one
 * shared helper per axis. Sizes are stored through ClampSize, so a change that writes width_ or
 * height_ directly must keep that step.
 */
#include "framework/runtime/maths/rect.h"

namespace qel {

namespace {

// One axis of an intersection: the centre and size of the overlap of
// [a_min, a_max] and [b_min, b_max].
void IntersectAxis(float a_min, float a_max, float b_min, float b_max, float* center,
                   float* size) {
  const float hi = b_max <= a_max ? b_max : a_max;
  float lo = b_min >= a_min ? b_min : a_min;
  // Disjoint ranges collapse onto hi: [0, 2] and [5, 7] give lo = hi = 2, so centre 2 and size 0.
  if (lo > hi) lo = hi;
  *center = (lo + hi) * 0.5f;
  *size = Rect::ClampSize(hi - lo);
}

}  // namespace

Rect::Rect(float centerX, float centerY, float width, float height) {
  Set(centerX, centerY, width, height);
}

Rect::Rect(const Vector2& center, const Vector2& size) { Set(center, size); }

Rect::Rect(const Rect& other) { *this = other; }

Rect::Rect(const Rect& source, Vector2 origin, Vector2 axisSigns, Vector2 scale) {
  // Signs mirror only the centre, since a mirrored size is unchanged; a zero sign counts as
  // positive. A 200 x 100 layout centred at 0 with origin (-100, 50), signs (1, -1) and scale 2
  // gets centre (200, 100) and size 400 x 200.
  const float sign_x = axisSigns.x < 0.0f ? -1.0f : 1.0f;
  const float sign_y = axisSigns.y < 0.0f ? -1.0f : 1.0f;
  center_x_ = (source.center_x_ - origin.x) * scale.x * sign_x;
  center_y_ = (source.center_y_ - origin.y) * scale.y * sign_y;
  width_ = ClampSize(source.width_ * scale.x);
  height_ = ClampSize(source.height_ * scale.y);
}

Rect& Rect::operator=(const Rect& other) {
  Set(other.center_x_, other.center_y_, other.width_, other.height_);
  return *this;
}

Rect Rect::Intersection(const Rect& a, const Rect& b) {
  Rect r;
  IntersectAxis(a.GetMinX(), a.GetMaxX(), b.GetMinX(), b.GetMaxX(), &r.center_x_, &r.width_);
  IntersectAxis(a.GetMinY(), a.GetMaxY(), b.GetMinY(), b.GetMaxY(), &r.center_y_, &r.height_);
  return r;
}

void Rect::Set(float centerX, float centerY, float width, float height) {
  center_x_ = centerX;
  center_y_ = centerY;
  width_ = ClampSize(width);
  height_ = ClampSize(height);
}

void Rect::Set(const Vector2& center, const Vector2& size) { Set(center.x, center.y, size.x, size.y); }

bool Rect::IsInside(const Rect& other) const {
  if (GetMinX() < other.GetMinX()) return false;
  if (GetMaxX() > other.GetMaxX()) return false;
  if (GetMaxY() > other.GetMaxY()) return false;
  if (GetMinY() < other.GetMinY()) return false;
  return true;
}

bool Rect::Intersects(const Rect& other) const {
  // Strict comparisons reject touching edges: [0, 2] and [2, 4] fail on 2 < 2.
  return GetMinX() < other.GetMaxX() && other.GetMinX() < GetMaxX() &&
         GetMinY() < other.GetMaxY() && other.GetMinY() < GetMaxY();
}

void Rect::Offset(const Vector2& d) {
  center_x_ += d.x;
  center_y_ += d.y;
}

void Rect::MoveMinXTo(float v) { center_x_ += v - GetMinX(); }
void Rect::MoveMaxXTo(float v) { center_x_ += v - GetMaxX(); }
void Rect::MoveMinYTo(float v) { center_y_ += v - GetMinY(); }
void Rect::MoveMaxYTo(float v) { center_y_ += v - GetMaxY(); }

void Rect::SetMinX(float v) { SetLowEdge(v, &center_x_, &width_); }
void Rect::SetMaxX(float v) { SetHighEdge(v, &center_x_, &width_); }
void Rect::SetMinY(float v) { SetLowEdge(v, &center_y_, &height_); }
void Rect::SetMaxY(float v) { SetHighEdge(v, &center_y_, &height_); }

void Rect::SetLowEdge(float v, float* center, float* size) {
  // The fixed edge must be worked out before centre and size are overwritten. With centre 5 and
  // size 4 it is 7: v = 1 gives centre 4, size 6, while v = 9 is pulled back to 7, giving size 0.
  const float m = *center + *size * 0.5f;
  if (m - v < 0.0f) v = m;
  *center = (v + m) * 0.5f;
  *size = ClampSize(m - v);
}

void Rect::SetHighEdge(float v, float* center, float* size) {
  const float m = *center - *size * 0.5f;
  if (v - m < 0.0f) v = m;
  *center = (m + v) * 0.5f;
  *size = ClampSize(v - m);
}

}  // namespace qel
