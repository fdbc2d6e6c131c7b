// WidgetBase: the step of a two-pointer manipulation. Two fingers scale the
// widget by the change of the distance between them (uniformly, or per
// axis), turn it with the line between them, and move it so that each
// grabbed point stays as close as it can under its finger.
#include <cmath>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/touch/manipulation_geometry.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// The turn bits are part of this mask, so a mode that turns also scales uniformly; 0x200 alone
// scales uniformly without turning.
constexpr uint16_t kTwoPointerUniform = 0x200 | 0x400 | 0x800;
constexpr uint16_t kTwoPointerTurn = 0x400 | 0x800;
constexpr uint32_t kChangeTouchPosition = 0x401;
constexpr uint32_t kChangeTouchSize = 0x402;
constexpr uint32_t kChangeTouchRotation = 0x408;

float Axis(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// A vector without length counts as length 1, so the scale ratio never divides by zero.
float Length4(const Vector4& v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w;
  return std::sqrt(squared > 0.0f ? squared : 1.0f);
}

Vector4 Scaled(const Vector4& v, float k) { return Vector4(v.x / k, v.y / k, v.z / k, v.w); }

// The index of the largest (largest = true) or smallest of x, y, z; the
// first on ties.
int Extreme(const Vector4& r, bool largest) {
  int best = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (largest ? Axis(r, axis) > Axis(r, best) : Axis(r, axis) < Axis(r, best)) best = axis;
  }
  return best;
}

}  // namespace

// Sets first's guide plane parallel to the parent's xy plane, at the depth where second's grabbed
// point lies once the widget's rotation is applied.
int32_t WidgetBase::UpdateTwoPointerPlane(ManipulationRecord* first, ManipulationRecord* second) {
  if (parent_ == nullptr || screen_ == nullptr || first == nullptr || second == nullptr) {
    return kWidgetRefused;
  }
  Vector4 local = second->hit.framePoint + GetAlignOffset(0);
  local.w = 0.0f;
  const Vector4 g = Quaternion::ToMatrix(rotation_, 0.0001f).Transform(local);
  const Matrix4 m = parent_->GetOriginWorldMatrix();
  // With w = 1 the point takes the parent's translation; with w = 0 the normal takes none.
  first->guidePoint = m * Vector4(0.0f, 0.0f, g.z, 1.0f);
  first->guideNormal = m * Vector4(0.0f, 0.0f, 1.0f, 0.0f);
  return kWidgetOk;
}

// Each step is worked out from the start state and not from the step before, so rounding does not
// build up over a long gesture. A refusal comes before the first Apply call and leaves the widget
// as it was.
int32_t WidgetBase::TwoPointerStep(ManipulationRecord* first, ManipulationRecord* second,
                                   Vector4* out) {
  if (first == nullptr || second == nullptr || two_pointer_state_ == nullptr ||
      environment_ == nullptr) {
    return kWidgetRefused;
  }
  // Panel and pointer index the environment's pointer table below, so they must be in range first.
  for (const ManipulationRecord* r : {first, second}) {
    if (r->panel < 0 || r->panel >= kTouchPanels || r->pointer < 0 || r->pointer >= kTouchPointers) {
      return kWidgetRefused;
    }
  }
  const TwoPointerState& state = *two_pointer_state_;
  // Both rays meet the plane the second record was acquired with.
  HitRecord a;
  HitRecord b;
  const TouchRay& ray_a = environment_->pointers_[first->panel][first->pointer].ray;
  const TouchRay& ray_b = environment_->pointers_[second->panel][second->pointer].ray;
  if (IntersectRay(ray_a.origin, ray_a.point, second->guidePoint, second->guideNormal, &a) < 0 ||
      IntersectRay(ray_b.origin, ray_b.point, second->guidePoint, second->guideNormal, &b) < 0) {
    return kWidgetRefused;
  }
  const Vector4 a1 = a.parentPoint;
  const Vector4 b1 = b.parentPoint;
  Vector4 v = b1 - a1;
  Vector4 e = state.startEuler;
  // The turn is the change of the finger frame's angles since the start, added to the widget's
  // start angles: 0.2 at the start, with the frame going from 0.5 to 0.9, gives 0.6. The call gets
  // copies, since v is still needed for the scale.
  if ((two_pointer_mode_ & kTwoPointerTurn) != 0) {
    Vector4 axis = state.startAxis;
    Vector4 up = v;
    Matrix4 frame;
    LookRotationMatrix(axis, up, &frame);
    const Vector4 now = Matrix4::ToEulerAngles(frame);
    e = Vector4(state.startEuler.x + now.x - state.startFrameEuler.x,
                state.startEuler.y + now.y - state.startFrameEuler.y,
                state.startEuler.z + now.z - state.startFrameEuler.z, 0.0f);
  }
  Vector4 k;
  if ((two_pointer_mode_ & kTwoPointerUniform) != 0) {
    const float ratio = Length4(v) / Length4(state.startVector);
    k = Vector4(ratio, ratio, ratio, ratio);
  } else {
    // The start part is held within 1 to 100000, so fingers that began level on an axis cannot
    // blow up the scale: 50 over 0.2 counts as 50. The sign is dropped, so crossing fingers do not
    // mirror the widget.
    auto per_axis = [](float part, float start) {
      return std::fabs(part / std::fmax(1.0f, std::fmin(100000.0f, std::fabs(start))));
    };
    k = Vector4(per_axis(v.x, state.startVector.x), per_axis(v.y, state.startVector.y),
                per_axis(v.z, state.startVector.z), per_axis(v.w, state.startVector.w));
  }
  Vector4 size = state.startSize * k;
  const PointerLimits* limits = two_pointer_limits_.get();
  auto lo = [limits](int axis) { return limits != nullptr ? limits->min[axis] : 0.0f; };
  auto hi = [limits](int axis) { return limits != nullptr ? limits->max[axis] : 0.0f; };
  const Vector4 over(size.x / std::fmax(1.0f, hi(0)), size.y / std::fmax(1.0f, hi(1)),
                     size.z / std::fmax(1.0f, hi(2)), 0.0f);
  // The worst axis sets one divisor for all three, which keeps the proportions: 600 by 300 with a
  // maximum of 400 each is divided by 1.5 to 400 by 200. k follows, because the position below
  // depends on it.
  if (over.x > 1.0f || over.y > 1.0f || over.z > 1.0f) {
    const float d = Axis(over, Extreme(over, true));
    size = Scaled(size, d);
    k = Scaled(k, d);
  }
  const Vector4 under(std::fmax(1.0f, size.x) / std::fmax(1.0f, lo(0)),
                      std::fmax(1.0f, size.y) / std::fmax(1.0f, lo(1)),
                      std::fmax(1.0f, size.z) / std::fmax(1.0f, lo(2)), 0.0f);
  // The minimum is applied last and wins a conflict: 500 by 100 with a maximum of 400 and a
  // minimum of 100 first becomes 400 by 80, then 500 by 100 again.
  if (under.x < 1.0f || under.y < 1.0f || under.z < 1.0f) {
    const float d = Axis(under, Extreme(under, false));
    size = Scaled(size, d);
    k = Scaled(k, d);
  }
  const Matrix4 m = RotationZXY(e);
  const Vector4 grab_a = m.Transform(first->hit.framePoint);
  const Vector4 grab_b = m.Transform(second->hit.framePoint);
  // Each finger asks for the position finger - k * grab, and the mean shares the error evenly.
  // Fingers at 100 and 300 with grabs at -50 and 50 both ask for 200 at k = 2; at k = 1 they ask
  // for 150 and 250, and 200 leaves each grab 50 off.
  Vector4 p((b1.x - k.x * grab_b.x + a1.x - k.x * grab_a.x) / 2.0f,
            (b1.y - k.y * grab_b.y + a1.y - k.y * grab_a.y) / 2.0f,
            (b1.z - k.z * grab_b.z + a1.z - k.z * grab_a.z) / 2.0f, 0.0f);
  const int32_t result = ClampToLimits(one_pointer_limits_.get(), p, out);
  size.w = 0.0f;
  (void)ApplySizeAdjusted(size, kChangeTouchSize, 0);
  (void)ApplyPosition(p, kChangeTouchPosition, 0);
  // Without a turn bit, e is still the start rotation and served only to place the grabs. Turning
  // after the move is fine for an aligned widget, as ApplyRotation restores its position.
  if ((two_pointer_mode_ & kTwoPointerTurn) != 0) {
    (void)ApplyRotationEuler(e, 0, kChangeTouchRotation);
  }
  return result;
}

}  // namespace qel::widget
