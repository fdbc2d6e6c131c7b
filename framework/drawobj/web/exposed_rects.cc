/*
 * Works out which strips to repaint when a view changes, from the overlap of the old and new
 * rectangles. CountExposedRects picks the case and BuildExposedRects fills in its rectangles, so
 * both must be given the same pair.
 */
#include "framework/drawobj/web/exposed_rects.h"

#include <cmath>

#include "framework/drawobj/web/page_matrix.h"

namespace qel {
namespace {

Bounds4 Overlap(const Bounds4& o, const Bounds4& n) {
  Bounds4 i = o;
  i.Intersect(n);
  return i;
}

}  // namespace

int32_t CountExposedRects(const Bounds4& o, const Bounds4& n) {
  const Bounds4 i = Overlap(o, n);
  // Whole units are compared, so widths of 960.0 and 960.4 count as equal.
  const float ow = std::floor(o.Width());
  const float nw = std::floor(n.Width());
  if (ow < nw) return 0;
  if (nw < ow) return 4;
  if (std::floor(i.Width()) == nw || std::floor(i.Height()) == std::floor(n.Height())) return 1;
  return 2;
}

void BuildExposedRects(int32_t count, const Bounds4& o, const Bounds4& n, ExposedRects* out) {
  const Bounds4 i = Overlap(o, n);
  out->count = 0;
  auto add = [out](float x0, float y0, float x1, float y1) {
    out->rects[out->count++] = MakeBounds(x0, y0, x1, y1);
  };
  if (count == 1) {
    if (i.min_x == n.min_x && i.max_x == n.max_x) {
      if (i.min_y == n.min_y) {
        add(i.min_x, i.max_y, i.max_x, n.max_y);
      } else {
        add(i.min_x, n.min_y, i.max_x, i.min_y);
      }
    } else if (i.min_x == n.min_x) {
      add(i.max_x, i.min_y, n.max_x, i.max_y);
    } else {
      add(n.min_x, i.min_y, i.min_x, i.max_y);
    }
  } else if (count == 2) {
    // O (0, 0, 960, 540) and N (100, 50, 1060, 590) overlap in (100, 50, 960, 540): the side strip
    // is x 960 to 1060, y 50 to 540, and the full-width strip is y 540 to 590.
    if (i.max_x == o.max_x) {
      add(i.max_x, i.min_y, n.max_x, i.max_y);
    } else {
      add(n.min_x, i.min_y, i.min_x, i.max_y);
    }
    if (i.min_y == o.min_y) {
      add(n.min_x, n.min_y, n.max_x, o.min_y);
    } else {
      add(n.min_x, o.max_y, n.max_x, n.max_y);
    }
  } else if (count == 4) {
    add(o.min_x, i.min_y, i.min_x, i.max_y);
    add(o.min_x, o.min_y, o.max_x, i.min_y);
    add(i.max_x, i.min_y, o.max_x, i.max_y);
    add(o.min_x, i.max_y, o.max_x, o.max_y);
  }
}

}  // namespace qel
