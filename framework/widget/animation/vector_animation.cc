/*
 * Animates a four-float property towards a target that may itself move while the screen
 * orientation changes. For position, size and Euler keys a step first refreshes the target from
 * the widget's orientation list, then either calls the step callback or interpolates and writes
 * through the descriptor. The start is reread from the property when the timer starts, and held
 * components are put back last.
 */
#include "framework/widget/animation/vector_animation.h"

#include <cmath>

#include "framework/runtime/maths/quaternion.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

constexpr float kTwoPi = 6.2831855f;

float Component(const Vector4& v, int i) { return v[i]; }
void SetComponent(Vector4& v, int i, float value) {
  if (i == 0)
    v.x = value;
  else if (i == 1)
    v.y = value;
  else if (i == 2)
    v.z = value;
  else
    v.w = value;
}

bool Finished(const Timer* timer) {
  return timer != nullptr && timer->GetState() == kTimerStateEnded;
}

}  // namespace

VectorAnimation::VectorAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                                 AnimationCallback step_callback, AnimationCallback end_callback,
                                 uintptr_t user_word, const PropertyDescriptor* descriptor_value,
                                 const Vector4& start_value, const Vector4& target_value)
    : WidgetAnimation(std::move(timer), widget_value, step_callback, end_callback, user_word),
      start(start_value),
      target(target_value),
      descriptor(descriptor_value) {
  kind = kAnimationVector;
  key = descriptor_value != nullptr ? descriptor_value->key : kAnimationKeyNone;
}

void VectorAnimation::GetCurve(Vector4* t0, Vector4* t1) const {
  *t0 = curve != nullptr ? curve->t0 : Vector4();
  *t1 = curve != nullptr ? curve->t1 : Vector4();
}

void VectorAnimation::SetCurve(const Vector4& t0, const Vector4& t1) {
  if (curve == nullptr) {
    if (auto made = MakeGlobal<HermiteTangents<Vector4>>()) curve = made.Take();
  }
  if (curve == nullptr) return;
  curve->t0 = t0;
  curve->t1 = t1;
}

// Picks between two equivalent start angles per axis. With start 6.0 and target 0.5, the
// alternative is about -0.283; its distance of 0.783 beats 5.5, so the turn goes the short way.
void VectorAnimation::ChooseShortestAngles(Vector4& start_angles, const Vector4& target_angles) {
  for (int i = 0; i < 3; ++i) {
    const float s = Component(start_angles, i);
    const float t = Component(target_angles, i);
    const float alt = s > 0.0f ? s - kTwoPi : s + kTwoPi;
    if (!(std::fabs(t - s) < std::fabs(t - alt))) SetComponent(start_angles, i, alt);
  }
}

Vector4 VectorAnimation::WrapAngles(const Vector4& angles) {
  Vector4 r = angles;
  for (int i = 0; i < 3; ++i) {
    const float a = Component(angles, i);
    // Truncation goes towards zero, so the sign survives: 7.0 becomes about 0.717 and -7.0 about
    // -0.717.
    SetComponent(r, i, a - std::trunc(a / kTwoPi) * kTwoPi);
  }
  return r;
}

void VectorAnimation::RetargetToOrientation() {
  WidgetBase& w = *widget;
  OrientationList* list = w.OrientationListOf(key);
  if (list == nullptr || list->records == nullptr) return;
  const Timer* own = timer();
  // With no orientation change under way, the target is looked up just on the step where the timer
  // starts; later steps keep it.
  if (w.orientation_timer_ == nullptr && !(own != nullptr && own->IsStarted())) return;
  int32_t to = -1;
  int32_t from = -1;
  float elapsed = 0.0f;
  float value = 0.0f;
  (void)w.GetOrientationState(&to, &from, &elapsed, &value);
  const OrientationRecord* target_record =
      w.FindOrientationRecord(list->records.get(), list->count, to);
  // An orientation without a record leaves the target as it was.
  if (target_record == nullptr) return;
  const OrientationRecord* source_record =
      from >= 0 ? w.FindOrientationRecord(list->records.get(), list->count, from) : nullptr;
  float t = 1.0f;
  if (const Timer* transition = w.orientation_timer_.get(); transition != nullptr) {
    float p = transition->GetState() == kTimerStateIdle
                  ? 0.0f
                  : transition->elapsed() * transition->inverse_duration();
    p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    // Ease-out of the orientation change: halfway through, p 0.5 gives t 0.75.
    t = 1.0f - (1.0f - p) * (1.0f - p);
  }
  Vector4 b(target_record->x, target_record->y, target_record->z, 0.0f);
  // Without a source record the blend begins at start, which at this point has not yet been reread
  // for this step.
  const Vector4 a = source_record != nullptr
                        ? Vector4(source_record->x, source_record->y, source_record->z, 0.0f)
                        : start;
  if (key == kKeyEuler && source_record != nullptr) b = WrapAngles(b);
  // At t 1 the record is taken as it is, free of rounding from the blend.
  target = t == 1.0f ? b : a + (b - a) * t;
}

void VectorAnimation::Step(uintptr_t a, uintptr_t b) {
  if (widget == nullptr) return;
  // Done before the callback branch, so a step callback also sees the refreshed target.
  if (key == kKeyPosition || key == kKeySize || key == kKeyEuler) RetargetToOrientation();
  Timer* own = timer();
  if (stepCallback != nullptr) {
    // The callback gets the address of start as its fourth argument and the user word last.
    stepCallback(own, this, widget, reinterpret_cast<uintptr_t>(&start), userWord);
    return;
  }
  if (descriptor == nullptr || descriptor->getVector == nullptr) return;
  if (own != nullptr && own->IsStarted()) {
    start = descriptor->getVector(this);
    // Needs the target already settled above, since the choice of angles depends on it.
    if (descriptor->shortestPath) ChooseShortestAngles(start, target);
  }
  const Vector4 v = own != nullptr ? own->GetValue() : Vector4(1.0f, 1.0f, 1.0f, 1.0f);
  Vector4 value;
  if (key == kKeyQuaternion) {
    // The x component of the timer value drives the whole rotation. The result is scaled to unit
    // length, and the length test avoids dividing by zero.
    const Quaternion q =
        Quaternion::Slerp(Quaternion(start.x, start.y, start.z, start.w),
                          Quaternion(target.x, target.y, target.z, target.w), v.x, 0.0001f);
    const float length = std::sqrt(Dot(q, q));
    value = length > 0.0f ? Vector4(q.x / length, q.y / length, q.z / length, q.w / length)
                          : Vector4(q.x, q.y, q.z, q.w);
  } else if (curve != nullptr) {
    for (int i = 0; i < 4; ++i) {
      SetComponent(value, i, Hermite(start[i], target[i], curve->t0[i], curve->t1[i], v[i]));
    }
  } else {
    for (int i = 0; i < 4; ++i) SetComponent(value, i, start[i] + (target[i] - start[i]) * v[i]);
  }
  if (Finished(own)) value = target;
  // Bit 0 holds x and bit 3 holds w; a mask of 2 keeps y. This follows the end-of-animation
  // assignment, so a held component keeps its current value on the last step too.
  if (holdMask != 0) {
    const Vector4 current = descriptor->getVector(this);
    for (int i = 0; i < 4; ++i) {
      if ((holdMask & (1u << i)) != 0) SetComponent(value, i, current[i]);
    }
  }
  if (descriptor->setVector != nullptr) descriptor->setVector(this, value);
}

}  // namespace qel::widget
