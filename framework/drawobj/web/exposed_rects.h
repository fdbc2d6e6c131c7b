// The rectangles that a change of view rectangle exposes: the parts of the
// new rectangle N that the old one O did not hold, which the web and map
// objects must repaint (their ring pixels are invalidated).
//
// Count: 0 when N is wider than O (nothing is kept), 4 when it is narrower
// (the frame of O around the overlap), else 1 when the overlap spans N's
// width or height (one strip), else 2 (a side strip and a full-width strip).
#pragma once

#include <cstdint>

#include "framework/runtime/maths/bounds4.h"

namespace qel {

struct ExposedRects {
  Bounds4 rects[4];
  int32_t count = 0;
};

int32_t CountExposedRects(const Bounds4& old_rect, const Bounds4& new_rect);
// Replaces `out` by the exposed rectangles of that count.
void BuildExposedRects(int32_t count, const Bounds4& old_rect, const Bounds4& new_rect,
                       ExposedRects* out);

}  // namespace qel
