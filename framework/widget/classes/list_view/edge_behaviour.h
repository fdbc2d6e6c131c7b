// The list view's edge behaviours: what happens to the cells when the
// content is dragged or flung past its first or last cell. The cells spread
// apart like a stretched rubber band, by the stretch factor
//   c = sqrt(|d| / 960 + 1/15) - sqrt(1/15)
// of the overshoot d (0 at the edge, growing with the square root of d),
// and gather again when the content returns.
//
// Each frame the list view picks one of six single objects (built on first
// use, destroyed at exit), stores its parameters and routes its range
// clamping, cell placement and section-header placement through it:
// - EdgeFree: no effect; its limits are the content's extent on the axis,
//   and it keeps the visible range inside them.
// - EdgeHold: like EdgeFree for the range, but cells are placed at once, so
//   that they do not jump in the frame where a stretch ends.
// - EdgeStretchStartY/EndY/StartX/EndX: the stretch at either end of either
//   axis; the range moves by d.
// Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/list_view/list_cell.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// The stretch factor of an overshoot.
float EdgeStretchFactor(float overshoot);

class EdgeFree {
 public:
  static EdgeFree& Instance();
  virtual ~EdgeFree() = default;

  // Hands the position to the cell's placement (animated here, at once for
  // every other behaviour, through its MapPosition), then records the
  // unmapped position and the extent as the cell's laid-out ones.
  virtual void PlaceCell(ListCell* cell, const Vector2& position, float extent);
  // WidgetBase::SetPosition at once with the position (x and y mapped by
  // every other behaviour).
  virtual void PlaceWidget(WidgetBase* widget, const Vector4& position, float extent);
  // The visible range (start, end) along the axis.
  virtual Vector2 MapRange(const Vector2& range);
  // Where a pinned section header sits along the axis.
  virtual float HeaderPosition(const Vector2& position, float header_extent);

  void SetLimits(float a, float b) {
    limits = Vector2(a, b);
  }

  Vector2 limits;  // the content's extent along the scroll axis
  float d = 0.0f;  // the overshoot
  float c = 0.0f;  // its stretch factor
  float E = 0.0f;  // the content's far coordinate on the axis
  float V = 0.0f;  // the view's extent on the axis

 protected:
  EdgeFree() = default;
};

// The behaviours that move cells through a mapping of their position.
class EdgeMapped : public EdgeFree {
 public:
  void PlaceCell(ListCell* cell, const Vector2& position, float extent) override;
  void PlaceWidget(WidgetBase* widget, const Vector4& position, float extent) override;
  virtual Vector2 MapPosition(const Vector2& position, float extent) = 0;
};

class EdgeHold final : public EdgeMapped {
 public:
  static EdgeHold& Instance();
  Vector2 MapPosition(const Vector2& position, float extent) override { return position; }
};

// A stretch: the range moves with the overshoot.
class EdgeStretch : public EdgeMapped {
 public:
  Vector2 MapRange(const Vector2& range) override;
  // d and its stretch factor.
  void SetOvershoot(float overshoot);
  // d, its stretch factor, the content's far coordinate and the view's extent.
  void SetEnd(float overshoot, float far_coordinate, float view_extent);
};

class EdgeStretchStartY final : public EdgeStretch {
 public:
  static EdgeStretchStartY& Instance();
  Vector2 MapPosition(const Vector2& position, float extent) override;
};

class EdgeStretchEndY final : public EdgeStretch {
 public:
  static EdgeStretchEndY& Instance();
  float HeaderPosition(const Vector2& position, float header_extent) override;
  Vector2 MapPosition(const Vector2& position, float extent) override;
};

class EdgeStretchStartX final : public EdgeStretch {
 public:
  static EdgeStretchStartX& Instance();
  Vector2 MapPosition(const Vector2& position, float extent) override;
};

class EdgeStretchEndX final : public EdgeStretch {
 public:
  static EdgeStretchEndX& Instance();
  float HeaderPosition(const Vector2& position, float header_extent) override;
  Vector2 MapPosition(const Vector2& position, float extent) override;
};

}  // namespace qel::widget
