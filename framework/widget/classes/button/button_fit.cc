/*
 * Works out how large a button must be to hold its content on the axes that fit, and applies that
 * size. A box collects part extents, can be widened by the margins, and becomes a size in
 * ButtonContentSize. FitButtonToContents takes the largest of such sizes and the block's minimum,
 * and applies the result only when it differs from the current size.
 */
#include "framework/widget/classes/button/button_fit.h"

#include <algorithm>
#include <cmath>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

// An empty box spans 9.2e18 to -9.2e18, so its extent is about -1.84e19 and loses to the 0 or
// minimum that FitButtonToContents compares it with.
constexpr float kFar = 9.2e18f;

float& Axis(Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool Fits(uint32_t mode) { return mode == 2 || mode == 3; }

}  // namespace

ButtonContentBox ButtonContentBox::Empty() {
  return ButtonContentBox{Vector4(kFar, kFar, kFar, 0.0f), Vector4(-kFar, -kFar, -kFar, 0.0f)};
}

ButtonContentBox ButtonContentBox::AtOrigin() { return ButtonContentBox{Vector4(), Vector4()}; }

void ButtonContentBox::Add(const Vector4& position, const Vector4& size) {
  for (int axis = 0; axis < 3; ++axis) {
    const float half = size[axis] * 0.5f;
    Axis(minimum, axis) = std::min(minimum[axis], position[axis] - half);
    Axis(maximum, axis) = std::max(maximum[axis], position[axis] + half);
  }
}

void ButtonContentBox::AddCorners(const Vector4& low, const Vector4& high) {
  for (int axis = 0; axis < 3; ++axis) {
    // The corners may come in either order, since both take part in the minimum and the maximum.
    Axis(minimum, axis) = std::min({minimum[axis], low[axis], high[axis]});
    Axis(maximum, axis) = std::max({maximum[axis], low[axis], high[axis]});
  }
}

void ButtonContentBox::Widen(const ButtonMargins& margins) {
  minimum.x -= margins.left;
  maximum.x += margins.right;
  minimum.y -= margins.bottom;
  maximum.y += margins.top;
}

Vector4 ButtonContentSize(WidgetBase* widget, const ButtonContentBox& box) {
  Vector4 c = widget->GetSize(0);
  for (int axis = 0; axis < 3; ++axis) {
    // An axis that does not fit keeps the widget's current size.
    if (!Fits(widget->AdjustMode(axis))) continue;
    const float extent = box.maximum[axis] - box.minimum[axis];
    const float centre = (box.maximum[axis] + box.minimum[axis]) * 0.5f;
    // Content from 10 to 50 has extent 40 and centre 30 and asks for 40 + 60 = 100, because a
    // button spanning -50 to 50 is the smallest centred one that holds it.
    Axis(c, axis) = axis < 2 ? extent + std::fabs(2.0f * centre) : extent;
  }
  return c;
}

void FitButtonToContents(WidgetBase* widget, std::initializer_list<Vector4> contents) {
  const Vector4 minimum = LayoutBlockMinimumSize(widget->layout_record_);
  Vector4 wanted;
  for (int axis = 0; axis < 3; ++axis) {
    Axis(wanted, axis) = widget->AdjustMode(axis) != 0 ? minimum[axis] : 0.0f;
  }
  for (const Vector4& c : contents) {
    for (int axis = 0; axis < 3; ++axis) Axis(wanted, axis) = std::max(wanted[axis], c[axis]);
    wanted.w = std::max(wanted.w, c.w);
  }
  const Vector4 size = widget->GetSize(0);
  // Applying a size marks the layouter dirty, so an unchanged one must stop here or the label
  // would be placed again for nothing.
  if (wanted.x == size.x && wanted.y == size.y && wanted.z == size.z && wanted.w == size.w) return;
  (void)widget->ApplySizeAdjusted(wanted, kChangeFromSetter | kChangeSize, 0);
}

}  // namespace qel::widget
