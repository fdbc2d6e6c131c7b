// Where a progress bar puts a label widget for each position mode (0-8;
// 9 leaves it where it is): a point on the edge of the bar or of the
// slider (fx, fy in half sizes), the direction of the margin (mx, my) and
// the label's align modes (ax, ay).
#pragma once

#include <cstdint>

namespace qel::widget {

struct LabelPlacement {
  float fx, fy, mx, my;
  uint32_t ax, ay;
};
inline constexpr LabelPlacement kLabelPlacements[9] = {
    {0, 0, 0, 0, 0, 0},     {-1, 0, -1, 0, 2, 0},  {1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1},     {0, -1, 0, -1, 0, 2},  {-1, 1, 0, 1, 1, 1},
    {-1, -1, 0, -1, 1, 2},  {1, 1, 0, 1, 2, 1},    {1, -1, 0, -1, 2, 2},
};
inline constexpr int32_t kLabelNotMoved = 9;

}  // namespace qel::widget
