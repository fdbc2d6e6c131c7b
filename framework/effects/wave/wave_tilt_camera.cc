// The wave renderer's tilt camera: the frame camera follows the unit's
// tilt (the transform node's first motion row), smoothed, limited in pitch
// and roll, looking down at the first wave instance as it pitches.
#include <algorithm>
#include <cmath>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/objects/effect_geometry.h"
#include "framework/effects/params/objects/effect_transform_node.h"
#include "framework/effects/wave/wave_renderer.h"
#include "framework/runtime/maths/quaternion.h"

namespace qel {
namespace {

// Share of the remaining distance covered per call, not per second. With a target of 1 and a start
// of 0, the pitch goes to 0.08 and then to 0.1536.
constexpr float kPitchSmoothing = 0.08f;
constexpr float kRollSmoothing = 0.1f;
constexpr float kOneDegree = 0.017453292f;
constexpr float kParallelLimit = 0.9999f;
constexpr float kSlerpEpsilon = 0.0001f;

// While chased is false, position and orientation hold no camera yet, and TiltCamera fills them
// from its first target.
struct TiltState {
  Vector2 smoothed;  // (pitch, roll)
  bool chased = false;
  Vector4 position;
  Quaternion orientation;
};

TiltState& Tilt() {
  static TiltState state;
  return state;
}

Matrix4 Translate(const Vector4& v) {
  Matrix4 m = Matrix4::Identity();
  m.SetColumn(3, Vector4(v.x, v.y, v.z, 1.0f));
  return m;
}

// The negated test catches a NaN length as well as zero, and both give a default quaternion
// instead of a division by zero.
Quaternion Normalized(const Quaternion& q) {
  const float length = std::sqrt(Dot(q, q));
  if (!(length > 0.0f)) return Quaternion();
  return Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
}

}  // namespace

void WaveRenderer::ResetTiltState() { Tilt() = TiltState(); }

float WaveRenderer::RollLimit(float roll, float max, float zone) {
  const float magnitude = std::fabs(roll);
  float limited = magnitude;
  if (!(zone > 0.0f)) {
    limited = std::min(magnitude, max);
  } else if (magnitude > max + zone) {
    limited = max;
  } else if (magnitude >= max - zone) {
    const float t = (magnitude - (max - zone)) / (2.0f * zone);
    // The slope of this curve is 1 - t, so it leaves the straight part at slope 1 and arrives at
    // max flat, without a kink. With max 0.5 and zone 0.1, a roll of 0.5 gives t = 0.5 and a limit
    // of 0.4 + 0.2 * 0.375 = 0.475; a roll of 0.6 gives 0.5.
    limited = (max - zone) + 2.0f * zone * (t - t * t / 2.0f);
  }
  return std::copysign(limited, roll);
}

Matrix4 WaveRenderer::TiltCamera(const Matrix4& base) {
  TiltState& state = Tilt();
  WaveRendererValues& live = wave_renderer_.values;
  // Without a transform node this vector makes both angles zero, so the smoothed tilt drifts back
  // to level.
  Vector4 g(0.0f, 0.0f, 1.0f, 0.0f);
  if (transform_node_) {
    const float* row = transform_node_->GetRow(EffectTransformNode::kVectorA);
    g = Vector4(row[0], row[1], row[2], row[3]);
  }
  const float a1 = std::atan2(g.y, g.z);
  // The first angle is turned out before the second is measured, so the roll is not mixed with the
  // pitch.
  const Vector4 turned = RotateAboutX(g, a1);
  const float a2 = std::atan2(turned.x, turned.z);
  state.smoothed.x += (-a1 - state.smoothed.x) * kPitchSmoothing;
  state.smoothed.y += (a2 - state.smoothed.y) * kRollSmoothing;

  const float pitch_max = live.pitch_max.Value();
  // pitch_max is the lower bound here, despite its name. Taking the larger value for hi keeps the
  // bounds in order, which std::clamp requires.
  const float hi = std::max(live.pitch_min.Value(), pitch_max);
  const float pitch = std::clamp(state.smoothed.x, pitch_max, hi);
  const float rest = std::clamp(live.pitch_rest.Value(), pitch_max, hi);
  // While a key is pinned, the limited pitch is written into that key's pitch_debug so it can be
  // read there.
  if (!psets_.PinnedKey().IsEmpty()) {
    PsetsValues* set = wave_renderer_.group.GetValues(psets_.PinnedKey(), false);
    if (set == nullptr) set = wave_renderer_.group.GetDefaultValues();
    static_cast<WaveRendererValues*>(set)->pitch_debug.SetClamped(pitch);
  }
  const float roll = RollLimit(state.smoothed.y, live.roll_max.Value(), live.roll_max_zone.Value());
  const Vector4 direction =
      RotateAboutX(RotateAboutY(Vector4(0.0f, 0.0f, 1.0f, 0.0f), roll), pitch - rest);

  // Runs from 0 at rest to 1 at hi: with rest 0.2, hi 0.6 and pitch 0.4 it is 0.5. A span of one
  // degree or less gives 0, which avoids dividing by almost nothing.
  look_down_ = rest + kOneDegree < hi ? (std::clamp(pitch, rest, hi) - rest) / (hi - rest) : 0.0f;
  // Covers the other side of rest, reaching 1 at pitch_max, so at most one of the two factors is
  // above 0. Halfway, u = 0.5 and its cube is 0.125.
  const float u =
      pitch_max < rest ? (std::clamp(pitch, pitch_max, rest) - rest) / (pitch_max - rest) : 0.0f;
  look_down_cubed_ = u * u * u;
  WaveInstance* first = FirstInstance();
  if (first != nullptr) {
    first->cross_section_blend = look_down_;
    first->cross_section_blend_cubed = look_down_cubed_;
  }

  // Perpendicular to direction by construction, since the y and z products cancel.
  const Vector4 up = Normalize3(Vector4(0.0f, direction.z, -direction.y, 0.0f));
  const Matrix4 look = Matrix4::LookAt(
      Vector4(0.0f, 0.0f, 0.0f, 1.0f),
      Vector4(-direction.x, -direction.y, -direction.z, 1.0f), up, kParallelLimit);
  Vector4 pivot(0.0f, 0.0f, 0.0f, 1.0f);
  if (first != nullptr) {
    const Vector4 t = first->ModelMatrix().Column(3);
    // The pivot slides from the origin towards the first instance as the view pitches down; its
    // height stays 0.
    const float s = look_down_ * CameraScale();
    pivot = Vector4(t.x * s, 0.0f, t.z * s, 1.0f);
  }
  const float zz = base.Column(3).z * look_down_ * live.zoom.Value();
  // Read the products from the last factor to the first: base, then the zoom shift, then the turn
  // about the pivot. Changing the order moves the centre of rotation.
  Matrix4 f = Matrix4::Multiply(Translate(pivot), Matrix4::InverseRigid(look));
  f = Matrix4::Multiply(f, Matrix4::InverseRigid(Translate(pivot)));
  f = Matrix4::Multiply(f, Translate(Vector4(0.0f, 0.0f, zz, 1.0f)));
  f = Matrix4::Multiply(f, base);

  const Vector4 target_position = f.Column(3);
  const Quaternion target_orientation = Normalized(Quaternion::FromMatrix(f));
  // The first call starts at its target, so the camera does not sweep in from the origin.
  if (!state.chased) {
    state.chased = true;
    state.position = target_position;
    state.orientation = target_orientation;
  }
  const float chase = live.camera_chase.Value();
  state.position = state.position + (target_position - state.position) * chase;
  state.orientation = Normalized(
      Quaternion::Slerp(state.orientation, target_orientation, chase, kSlerpEpsilon));
  Matrix4 result = Quaternion::ToMatrix(state.orientation);
  result.SetColumn(3, Vector4(state.position.x, state.position.y, state.position.z, 1.0f));
  return result;
}

}  // namespace qel
