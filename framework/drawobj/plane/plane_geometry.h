// The layout rule of a plane: from the box (position and size), the scale
// mode and value, the alignment, texture 0's texel size, margins and
// division, the drawn size D, the drawn centre and the visible bounds.
//
// Scale modes per axis: 0 stretch to the box, 1 texture size, 2 fixed size,
// 3 fit into the box, 4 fit into the scale value, 5 region size, 6 fit the
// region into the box, 7 fit the region into the scale value; any other
// gives nothing. Alignment 1 meets the low edges of the visible part and
// the box, 2 the high edges, any other value centres.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel {

struct PlaneGeometryInput {
  Vector4 position;
  Vector4 size;
  Vector4 scale_value;
  int32_t scale_mode[2] = {};
  int32_t align[2] = {};
  bool has_texture = false;
  float texel_size[2] = {};  // texture 0's width and height
  // Margins in texels: left, bottom, right, top.
  float margins[4] = {};
  int32_t division_mode = 0;
  const float* region = nullptr;  // u offset, v offset, u size, v size
  // Cosine of the rotation about y, or 1 without a rotation.
  float cos_rotation_y = 1.0f;
};

struct PlaneGeometry {
  Vector4 drawn_size;
  Vector4 drawn_centre;
  Vector4 bounds_min;
  Vector4 bounds_max;
};

PlaneGeometry ComputePlaneGeometry(const PlaneGeometryInput& input);

}  // namespace qel
