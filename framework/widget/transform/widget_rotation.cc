// WidgetBase: rotation as a quaternion or as Euler angles in three axis
// orders, its animated setters, reading it back, and turning a widget
// toward another one.
#include <cmath>

#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/transform/look_rotation.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr float kTwoPi = 6.2831855f;

// Only the low byte selects the order, and a value other than 1 or 2, 0 included, means kYXZ.
EulerOrder OrderOf(uint32_t word) {
  switch (word & 0xFF) {
    case 1:
      return EulerOrder::kZYX;
    case 2:
      return EulerOrder::kXYZ;
    default:
      return EulerOrder::kYXZ;
  }
}

// Truncation keeps the sign, so the result lies between minus and plus one full turn, not from 0
// up: 7 becomes about 0.717 and -7 about -0.717.
float WrapAngle(float a) { return a - std::trunc(a / kTwoPi) * kTwoPi; }

Vector4 AnglesOf(const Quaternion& q, uint32_t order_word) {
  Vector4 angles = Matrix4::ToEulerAngles(Quaternion::ToMatrix(q, 0.0001f), OrderOf(order_word));
  angles.w = 0.0f;
  return angles;
}

// A quaternion without a positive length comes back unchanged instead of being divided by zero.
Quaternion Normalised(const Quaternion& q) {
  const float length = std::sqrt(Dot(q, q));
  if (!(length > 0.0f)) return q;
  return Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
}

Vector4 AsVector(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
Quaternion AsQuaternion(const Vector4& v) { return Quaternion(v.x, v.y, v.z, v.w); }

// Asked by the two public setters only; ApplyRotation does not ask, so a manipulation step can
// still turn the widget while callers are refused.
bool ManipulationRefuses(const WidgetBase& w) {
  return w.first_manipulation_ != nullptr && w.one_pointer_mode_ != 0 &&
         w.one_pointer_mode_ != 0x1000;
}

}  // namespace

// The common end of the immediate setters. An all-zero quaternion describes no rotation and is
// refused before any state changes; other lengths are normalised.
int32_t WidgetBase::ApplyRotation(const Quaternion& quaternion, uint32_t mask) {
  if (quaternion.x == 0.0f && quaternion.y == 0.0f && quaternion.z == 0.0f &&
      quaternion.w == 0.0f) {
    return kWidgetRefused;
  }
  const Quaternion q = Normalised(quaternion);
  // Cleared even when the rotation turns out equal, so angles held from an earlier call are not
  // reported for a rotation set as a quaternion.
  state_flags2_ &= ~kFlag2EulerValid;
  if (q == rotation_) return kWidgetOk;
  // An aligned widget's position has to be read under the old rotation and written back under the
  // new one, so the read must stay ahead of the assignment.
  const bool aligned = IsAligned();
  const Vector4 saved = aligned ? GetPosition(0) : Vector4();
  rotation_ = q;
  RequestLayoutForChange(mask);
  MarkTransformDirty(kLocalDirty);
  if (aligned) (void)ApplyPosition(saved, kChangePosition, 0);
  return kWidgetOk;
}

// Keeps the wrapped angles beside the quaternion, so that GetRotation can return them as set
// instead of deriving another triple for the same rotation.
int32_t WidgetBase::ApplyRotationEuler(const Vector4& angles, uint32_t order_word, uint32_t mask) {
  const Vector4 wrapped(WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z), 0.0f);
  euler_angles_ = wrapped;
  const int32_t result =
      ApplyRotation(Quaternion::FromEulerAngles(wrapped, OrderOf(order_word)), mask);
  // Must follow ApplyRotation, which clears this flag.
  state_flags2_ |= kFlag2EulerValid;
  return result;
}

// Without a timer both rotation animations stop and the angles apply at once; key, delay_ms, mode,
// end and user_word matter only with one. The quaternion animation is stopped either way, since it
// drives the same rotation.
int32_t WidgetBase::SetRotation(const Vector4& angles, uint32_t order_word,
                                std::unique_ptr<Timer> timer, uint32_t key, float delay_ms,
                                uint32_t mode, AnimationCallback end, uintptr_t user_word) {
  if (ManipulationRefuses(*this)) return kWidgetRefused;
  orientation_rotations_.Reset();
  (void)StopAnimation(kKeyQuaternion);
  if (timer == nullptr) {
    (void)StopAnimation(kKeyEuler);
    return ApplyRotationEuler(angles, order_word, kChangeFromSetter | kChangeRotation);
  }
  const PropertyDescriptor* descriptor = (order_word & kRotationShortest) != 0
                                             ? PropertyDescriptor::ShortestEuler()
                                             : PropertyDescriptor::ForKey(kKeyEuler);
  // The animation starts from the current angles, not from the end of one still running.
  return SetVectorProperty(kKeyEuler, angles, std::move(timer), key, delay_ms, mode, end, user_word,
                           descriptor, GetRotation(0, nullptr, Vector4(), 0));
}

// The counterpart of SetRotation: here the Euler animation is the one stopped in both cases.
int32_t WidgetBase::SetRotationQuat(const Quaternion& q, std::unique_ptr<Timer> timer, uint32_t key,
                                    float delay_ms, uint32_t mode, AnimationCallback end,
                                    uintptr_t user_word) {
  if (ManipulationRefuses(*this)) return kWidgetRefused;
  (void)StopAnimation(kKeyEuler);
  if (timer == nullptr) {
    (void)StopAnimation(kKeyQuaternion);
    return ApplyRotation(q, kChangeFromSetter | kChangeRotation);
  }
  return SetVectorProperty(kKeyQuaternion, AsVector(q), std::move(timer), key, delay_ms, mode, end,
                           user_word, PropertyDescriptor::ForKey(kKeyQuaternion),
                           AsVector(rotation_));
}

// Mode 0 reads the current rotation, relative to other if given. Other modes look for an
// animation's end value, Euler before quaternion, and fall back to the current rotation.
Vector4 WidgetBase::GetRotation(int32_t mode, WidgetBase* other, const Vector4& point,
                                uint32_t order_word) {
  if (mode == 0) {
    if (other != nullptr) {
      (void)UpdateWorldMatrix();
      (void)other->UpdateWorldMatrix();
      // Undoing other's world rotation leaves this widget's rotation as seen from other: 50
      // degrees against 30 about the same axis gives 20. Both world rotations must be brought up
      // to date first.
      return AnglesOf(
          Quaternion::Multiply(Quaternion::Inverse(other->world_rotation_), world_rotation_),
          order_word);
    }
    if ((state_flags2_ & kFlag2EulerValid) != 0) return euler_angles_;
    return AnglesOf(rotation_, order_word);
  }
  if (const Vector4* end = FindVectorEndValue(kKeyEuler, mode); end != nullptr) return *end;
  if (FindAnimation(kKeyQuaternion) != nullptr) {
    const Vector4* end = FindVectorEndValue(kKeyQuaternion, mode);
    return AnglesOf(end != nullptr ? AsQuaternion(*end) : rotation_, order_word);
  }
  return GetRotation(0, nullptr, point, order_word);
}

Quaternion WidgetBase::GetRotationQuat(int32_t mode, WidgetBase* other, const Vector4& point) {
  if (mode == 0) {
    if (other == nullptr) return rotation_;
    (void)UpdateWorldMatrix();
    (void)other->UpdateWorldMatrix();
    return Normalised(
        Quaternion::Multiply(Quaternion::Inverse(other->world_rotation_), world_rotation_));
  }
  // The quaternion animation is looked up first here, the reverse of GetRotation, so the form
  // asked for needs no conversion when it exists.
  if (const Vector4* end = FindVectorEndValue(kKeyQuaternion, mode); end != nullptr) {
    return AsQuaternion(*end);
  }
  if (const Vector4* end = FindVectorEndValue(kKeyEuler, mode); end != nullptr) {
    return Quaternion::FromEulerAngles(*end, EulerOrder::kYXZ);
  }
  return rotation_;
}

// Turns the z axis toward the target and changes nothing on refusal. It writes rotation_ directly,
// without ApplyRotation's layout request or position restore.
int32_t WidgetBase::RotateToward(WidgetBase* target, const Vector4& target_point,
                                 WidgetBase* up_widget, const Vector4& up_point) {
  if (target == nullptr) return kWidgetRefused;
  // The target is measured in the parent's space because position_ is held there, which makes the
  // difference a direction rotation_ can use.
  Vector4 forward = (parent_ != nullptr ? target->GetPosition(0, parent_, target_point)
                                        : target->GetPosition(0)) -
                    position_;
  Vector4 up(0.0f, 1.0f, 0.0f, 0.0f);
  if (up_widget != nullptr) {
    up = (parent_ != nullptr ? up_widget->GetPosition(0, parent_, up_point)
                             : up_widget->GetPosition(0)) -
         position_;
  }
  Quaternion q;
  // Refused when the target is at this widget's own position or lies along up: forward (0, 5, 0)
  // with the default up (0, 1, 0) leaves no side direction.
  if (LookRotation(forward, up, &q) < 0) return kWidgetRefused;
  rotation_ = q;
  // The held angles describe the old rotation, and a running animation would overwrite the new
  // one.
  state_flags2_ &= ~kFlag2EulerValid;
  (void)StopAnimation(kKeyEuler);
  (void)StopAnimation(kKeyQuaternion);
  MarkTransformDirty(kLocalDirty);
  return kWidgetOk;
}

}  // namespace qel::widget
