/*
 * Computes where cells, widgets and pinned headers go while the content is at rest, held or
 * stretched. Callers set the parameters on the chosen shared instance before using it, since they
 * stay there between uses. The mapped behaviours pass each position through the virtual
 * MapPosition, so a stretch differs from the others mainly in that function and in MapRange.
 */
#include "framework/widget/classes/list_view/edge_behaviour.h"

#include <cmath>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

constexpr float kStretchScale = 960.0f;
constexpr float kStretchBase = 1.0f / 15.0f;

template <typename T>
T& SingleInstance() {
  static T instance;
  return instance;
}

}  // namespace

// The base term keeps the slope finite at zero, where a bare square root would be infinitely
// steep; subtracting its root makes the factor start at 0. An overshoot of 896 gives 1 - 0.258,
// about 0.742, and the sign does not matter.
float EdgeStretchFactor(float overshoot) {
  return std::sqrt(std::fabs(overshoot) / kStretchScale + kStretchBase) - std::sqrt(kStretchBase);
}

// Has its own static because the protected constructor is out of reach for SingleInstance.
EdgeFree& EdgeFree::Instance() {
  static EdgeFree instance;
  return instance;
}
EdgeHold& EdgeHold::Instance() { return SingleInstance<EdgeHold>(); }
EdgeStretchStartY& EdgeStretchStartY::Instance() { return SingleInstance<EdgeStretchStartY>(); }
EdgeStretchEndY& EdgeStretchEndY::Instance() { return SingleInstance<EdgeStretchEndY>(); }
EdgeStretchStartX& EdgeStretchStartX::Instance() { return SingleInstance<EdgeStretchStartX>(); }
EdgeStretchEndX& EdgeStretchEndX::Instance() { return SingleInstance<EdgeStretchEndX>(); }

// ---- EdgeFree and the mapped placements.

void EdgeFree::PlaceCell(ListCell* cell, const Vector2& position, float extent) {
  if (cell == nullptr) return;
  cell->PlaceAt(position, true);
  cell->laid_out_position = position;
  cell->laid_out_extent = extent;
}

void EdgeMapped::PlaceCell(ListCell* cell, const Vector2& position, float extent) {
  if (cell == nullptr) return;
  cell->PlaceAt(MapPosition(position, extent), false);
  cell->laid_out_position = position;
  cell->laid_out_extent = extent;
}

void EdgeFree::PlaceWidget(WidgetBase* widget, const Vector4& position, float extent) {
  if (widget != nullptr) (void)widget->SetPosition(position, nullptr, kKeyPosition);
}

void EdgeMapped::PlaceWidget(WidgetBase* widget, const Vector4& position, float extent) {
  const Vector2 mapped = MapPosition(Vector2(position.x, position.y), extent);
  EdgeFree::PlaceWidget(widget, Vector4(mapped.x, mapped.y, position.z, position.w), extent);
}

// Shifts both ends alike, so the length is kept. limits.x > limits.y marks an axis that runs
// downwards: limits (0, -1000) turn (-600, -1100) into (-500, -1000). At most one correction is
// made, and the far end is tested first.
Vector2 EdgeFree::MapRange(const Vector2& range) {
  const float a = limits.x;
  const float b = limits.y;
  float shift = 0.0f;
  if (a > b) {
    if (b > range.y) {
      shift = b - range.y;
    } else if (range.x > a) {
      shift = -(range.x - a);
    }
  } else if (range.y > b) {
    shift = -(range.y - b);
  } else if (a > range.x) {
    shift = a - range.x;
  }
  return Vector2(range.x + shift, range.y + shift);
}

float EdgeFree::HeaderPosition(const Vector2& position, float header_extent) {
  return position.x;
}

// ---- Stretches.

Vector2 EdgeStretch::MapRange(const Vector2& range) { return Vector2(range.x + d, range.y + d); }

// Leaves E and V as they were, so the two end stretches need SetEnd instead.
void EdgeStretch::SetOvershoot(float overshoot) {
  d = overshoot;
  c = EdgeStretchFactor(overshoot);
}

void EdgeStretch::SetEnd(float overshoot, float far_coordinate, float view_extent) {
  SetOvershoot(overshoot);
  E = far_coordinate;
  V = view_extent;
}

// With p.y the centre and e half the height, p.y + e is the top edge. A cell whose top is at 0
// moves by d alone; one whose top is at -100 goes a further 100 * c down.
Vector2 EdgeStretchStartY::MapPosition(const Vector2& p, float e) {
  return Vector2(p.x, (p.y - d) + (p.y + e) * c);
}

// Here the bottom edge's distance from E sets the spread, so the last cell stays put apart from d
// and those above it move up.
Vector2 EdgeStretchEndY::MapPosition(const Vector2& p, float e) {
  return Vector2(p.x, (p.y - d) - (E - p.y + e) * c);
}

// Solves MapPosition, with h as its extent, for the position that maps to E + V - d. For E =
// -1000, V = 500, h = 40 and c = 0.25 it gives -592, which maps to -500 - d.
float EdgeStretchEndY::HeaderPosition(const Vector2& position, float h) {
  return E + (V + h * c) / (1.0f + c);
}

// As for y, but x grows along the content, so the leading edge is p.x - e.
Vector2 EdgeStretchStartX::MapPosition(const Vector2& p, float e) {
  return Vector2((p.x - d) + (p.x - e) * c, p.y);
}

Vector2 EdgeStretchEndX::MapPosition(const Vector2& p, float e) {
  return Vector2((p.x - d) - (E - p.x - e) * c, p.y);
}

// The same inversion on the rising axis: the result maps to E - V - d.
float EdgeStretchEndX::HeaderPosition(const Vector2& position, float h) {
  return E - (V + h * c) / (1.0f + c);
}

}  // namespace qel::widget
