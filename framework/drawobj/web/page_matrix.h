// PageMatrix: three rows of four floats that map a page point (x, y) to
// x * row 0 + y * row 1 + row 2; the web and map objects keep one that maps
// to texture coordinates and one that maps to page-surface pixels.
#pragma once

#include "framework/runtime/maths/bounds4.h"

namespace qel {

struct PagePoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct PageMatrix {
  float rows[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};

  static PageMatrix Identity() { return PageMatrix(); }
  PagePoint Map(float x, float y) const {
    return PagePoint{x * rows[0][0] + y * rows[1][0] + rows[2][0],
                     x * rows[0][1] + y * rows[1][1] + rows[2][1]};
  }
};

// Exactly equal in all four values.
inline bool SameBounds(const Bounds4& a, const Bounds4& b) {
  return a.min_x == b.min_x && a.max_x == b.max_x && a.max_y == b.max_y && a.min_y == b.min_y;
}
inline bool IsEmptyBounds(const Bounds4& r) { return r.Width() == 0.0f || r.Height() == 0.0f; }
inline Bounds4 MakeBounds(float min_x, float min_y, float max_x, float max_y) {
  Bounds4 r;
  r.Set(min_x, min_y, max_x, max_y);
  return r;
}

}  // namespace qel
