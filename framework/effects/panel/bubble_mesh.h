// BubbleMesh: one surface of revolution of a 2D profile (x the distance
// from the axis, y the height), one grid row per profile point and
// `columns` vertices round the axis, with the lowest and highest height of
// the profile and its own copy of the points. The vertices carry no size:
// the bubble programs scale and place them per instance.
//
// BuildBubbleProfile and NormalizeProfile make the profile the panel
// renderer sweeps: half an ellipse, scaled to width 1 and centred on y = 0.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/vector2.h"

namespace qel {

struct BubbleMesh {
  GridMesh mesh;
  float lowest = 0.0f;
  float highest = 0.0f;
  Array<Vector2> profile;
};

// Replaces the mesh's profile, heights and grid: columns x count vertices
// over the bubble layout of `context`'s cache, each row the profile point's
// revolution (BubbleProfileVertexFunction with `flags`). No points make an
// empty mesh with an empty profile and heights 0.
void BuildBubbleMesh(BubbleMesh* mesh, const Vector2* points, int32_t count, uint32_t columns,
                     uint32_t flags);

struct ProfilePoint {
  float x = 0.0f;
  float y = 0.0f;
  uint8_t marked = 0;
};

// Empties the list and appends the 19 points (cos t, 0.3 sin t) for t = 90,
// 80, ..., -90 degrees, none marked.
void BuildBubbleProfile(Array<ProfilePoint>* points);

// Drops the marked points unless `keep_marked`, then moves the bounding
// box's corner to the origin and scales both axes by 1 / width; with
// `center` the points then move down by half the box's (unscaled) height.
// A profile of zero width is moved but not scaled; an empty list is left.
void NormalizeProfile(Array<ProfilePoint>* points, bool keep_marked, bool center);

}  // namespace qel
