// The small records the scroll views pass between their operations: the
// clamp of a position into the scroll range (which a snap search fills in
// the same shape), a drag sample, a snap point, and what a glide prediction
// answers. Rectangles are (left, top, right, bottom) with y pointing up.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

// Bits of the axis masks (scrollAxes, overflowAxes, fitMask, ...).
inline constexpr uint32_t kAxisX = 0x1;
inline constexpr uint32_t kAxisY = 0x2;
inline constexpr uint32_t kAxesBoth = kAxisX | kAxisY;

// A clamped container position, or the content position a snap search
// chose. delta = the given position minus `position`; moveAxes bit 0 when
// x differs, bit 1 when y does. snapId -1 for a plain clamp.
struct SnapResult {
  Vector2 position;
  Vector2 delta;
  uint32_t moveAxes = 0;
  int32_t snapId = -1;

  // The result for snap point `point` (a scroll position) seen from the
  // content position `current`.
  static SnapResult Make(const Vector2& point, const Vector2& current, int32_t id);
};
using ClampResult = SnapResult;

// One movement sample of the drag tracker: displacement in the outermost
// view's space over an elapsed time in microseconds. Kind 1 marks the glide
// sample a press on moving content carries over.
inline constexpr uint32_t kDragSampleMeasured = 0;
inline constexpr uint32_t kDragSampleGlide = 1;
struct DragSample {
  Vector2 displacement;
  uint64_t elapsed = 0;
  uint32_t kind = kDragSampleMeasured;
};

struct SnapPoint {
  Vector2 point;  // a scroll position
  uint32_t id = 0;
};

// What PredictGlide answers: the distance the inertia will carry and the
// time it takes, in milliseconds.
struct GlidePrediction {
  Vector2 distance;
  float time_ms = 0.0f;
};

// Component helpers for the (left, top, right, bottom) rectangles.
inline float RectLeft(const Vector4& r) { return r.x; }
inline float RectTop(const Vector4& r) { return r.y; }
inline float RectRight(const Vector4& r) { return r.z; }
inline float RectBottom(const Vector4& r) { return r.w; }

}  // namespace qel::widget
