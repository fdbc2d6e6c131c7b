// Axis-aligned rectangle of the framework's layout space: a centre and a size
// in f32. y grows upwards, so the maximum y is the top edge.
//
// The size is never negative: every constructor and every setter that stores
// a size passes it through one clamp that keeps a value of 0 or more and
// turns anything else (negative, or not a number) into 0.
#pragma once

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class Rect {
 public:
  Rect() = default;
  Rect(float centerX, float centerY, float width, float height);
  Rect(const Vector2& center, const Vector2& size);
  Rect(const Rect& other);
  // source mapped into another space: the centre becomes
  // (centre - origin)·scale, negated on each axis whose axisSigns component is
  // below 0; the size becomes size·scale (a negative scale gives size 0). With
  // origin (-W/2, H/2), axisSigns (1, -1) and a pixels-per-unit scale this maps
  // a centred y-up W x H layout onto top-left, y-down pixels.
  Rect(const Rect& source, Vector2 origin, Vector2 axisSigns, Vector2 scale);
  virtual ~Rect() = default;

  Rect& operator=(const Rect& other);

  // The overlap of a and b; rectangles that do not overlap give a zero size
  // placed at the smaller of the two maximum edges on that axis. Symmetric.
  static Rect Intersection(const Rect& a, const Rect& b);

  void Set(float centerX, float centerY, float width, float height);
  void Set(const Vector2& center, const Vector2& size);

  Vector2 GetCenter() const { return Vector2(center_x_, center_y_); }
  Vector2 GetSize() const { return Vector2(width_, height_); }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  float GetArea() const { return width_ * height_; }
  float GetMinX() const { return center_x_ - width_ * 0.5f; }
  float GetMaxX() const { return center_x_ + width_ * 0.5f; }
  float GetMinY() const { return center_y_ - height_ * 0.5f; }
  float GetMaxY() const { return center_y_ + height_ * 0.5f; }
  // (max y, min x, min y, max x): top, left, bottom, right.
  Vector4 GetEdges() const { return Vector4(GetMaxY(), GetMinX(), GetMinY(), GetMaxX()); }
  // True when this rectangle lies wholly within other, edges included.
  bool IsInside(const Rect& other) const;
  // True when the two rectangles share some interior on both axes;
  // rectangles that only touch along an edge or at a corner do not overlap.
  // Symmetric.
  bool Intersects(const Rect& other) const;

  void Offset(const Vector2& d);
  // Move the rectangle, its size kept, so that the named edge lies at v.
  void MoveMinXTo(float v);
  void MoveMaxXTo(float v);
  void MoveMinYTo(float v);
  void MoveMaxYTo(float v);
  // Move the named edge to v and keep the opposite one; an edge pushed past
  // the opposite one stops there (size 0).
  void SetMinX(float v);
  void SetMaxX(float v);
  void SetMinY(float v);
  void SetMaxY(float v);

  // The size clamp: v when v >= 0, else 0 (NaN included).
  static float ClampSize(float v) { return v >= 0.0f ? v : 0.0f; }

 private:
  // One axis of the edge setters: the low edge moves to v and the high edge
  // stays, or the other way round.
  static void SetLowEdge(float v, float* center, float* size);
  static void SetHighEdge(float v, float* center, float* size);

  float center_x_ = 0.0f;
  float center_y_ = 0.0f;
  float width_ = 0.0f;
  float height_ = 0.0f;
};

}  // namespace qel
