/*
 * Builds a perspective camera from two flag bits, keeps its frustum matched to the viewport and
 * loads it into the GPU context's matrix stacks. Set-up runs from Init through UpdateProjection,
 * which fills the frustum, aims the rig's look-at view at the origin and copies the resulting
 * placement into transform_. Drawing and picking read projection_ and transform_.inverse_matrix,
 * so any change of frustum or placement has to go through SetFrustum or SetWorld to keep these in
 * step.
 */
#include "framework/effects/camera/effect_camera.h"

#include <cmath>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

constexpr float kWideHalfAngle = 0.401426f;   // 23 degrees
constexpr float kWideFieldOfView = 0.802851f;
constexpr float kPlainHalfAngle = 0.383972f;  // 22 degrees
constexpr float kPlainFieldOfView = 0.767945f;

// The negated comparison sends a NaN length down the same path as a zero one, so both give the
// zero vector instead of a division.
Vector4 Normalized(const Vector4& v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w;
  if (!(squared > 0.0f)) return Vector4(0.0f, 0.0f, 0.0f, 0.0f);
  const float inverse = 1.0f / std::sqrt(squared);
  return Vector4(v.x * inverse, v.y * inverse, v.z * inverse, v.w * inverse);
}

}  // namespace

void EffectCamera::Init(uint32_t flags) {
  scale_ = (flags & kWide) != 0 ? 500.0f : 1.0f;
  reference_world_ = Matrix4::Identity();
  transform_ = ViewTransform();
  flags_ = flags;
  // Cameras copied earlier hold a counted reference to the old rig transform; dropping it and
  // making a new one keeps this Init from moving the transform they share.
  rig_ = CameraRig();
  rig_.view.target = Vector4(0.0f, 0.0f, -5.0f, 1.0f);
  MustTest<SharedRef<ViewTransform>> made_transform = MakeShared<ViewTransform>();
  rig_.view.transform = made_transform ? made_transform.Take() : nullptr;
  rig_.view.up_is_y = (flags & kUpIsZ) == 0 ? 1 : 0;
  rig_.step = Vector4(0.01f * scale_, 0.01f * scale_, 0.01f * scale_, 0.01f * scale_);
  // Has to come last: it reads flags_ and writes the placement through the rig's transform.
  UpdateProjection(1.0f);
}

void EffectCamera::UpdateProjection(float aspect) {
  const bool wide = (flags_ & kWide) != 0;
  const float tangent = std::tan(wide ? kWideHalfAngle : kPlainHalfAngle);
  frustum_.near_plane = wide ? 100.0f : 0.1f;
  frustum_.far_plane = wide ? 10000.0f : 1000.0f;
  frustum_.field_of_view = wide ? kWideFieldOfView : kPlainFieldOfView;
  frustum_.fov_axis = wide ? 0 : 1;
  // The extent along the field-of-view axis is fixed and the other follows the aspect. Wide at
  // aspect 16/9: r = 100 * 0.4245 = 42.45 and t = 23.88.
  if (wide) {
    const float r = 100.0f * tangent;
    SetFrustum(r, r / aspect, aspect);
  } else {
    const float t = 0.1f * tangent;
    SetFrustum(aspect * t, t, aspect);
  }
  ComputeMatrices(Vector4(0.0f, 0.0f, wide ? 480.0f / tangent : 2.0f, 0.0f));
  reference_world_ = transform_.matrix;
}

// Near and far are taken from frustum_, so they must be set before this runs.
void EffectCamera::SetFrustum(float r, float t, float aspect) {
  frustum_.left = -r;
  frustum_.right = r;
  frustum_.bottom = -t;
  frustum_.top = t;
  frustum_.aspect = aspect;
  projection_ = Matrix4::Frustum(-r, r, -t, t, frustum_.near_plane, frustum_.far_plane);
}

// LookAt derives up_is_y again from the vector passed; the exact axes built here give back the
// same value, so repeated calls keep the up axis.
void EffectCamera::ComputeMatrices(const Vector4& eye) {
  const Vector4 up =
      rig_.view.up_is_y != 0 ? Vector4(0.0f, 1.0f, 0.0f, 0.0f) : Vector4(0.0f, 0.0f, 1.0f, 0.0f);
  rig_.view.LookAt(eye, Vector4(0.0f, 0.0f, 0.0f, 0.0f), up);
  // A rig without its transform (its allocation failed) has nothing to
  // read: the camera keeps the placement it had.
  const SharedRef<ViewTransform> shared = rig_.view.transform;
  if (!shared) return;
  Matrix4 world;
  Matrix4::FromQuaternion(world, shared->orientation);
  world.SetColumn(3, shared->position);
  SetWorld(world);
}

void EffectCamera::SetWorld(const Matrix4& world) {
  transform_.matrix = world;
  transform_.UpdateFromMatrix();
}

// Changes neither the angle nor the placement. Plain at aspect 2: t = 0.1 * 0.404 = 0.0404 and r =
// 0.0808.
void EffectCamera::SetAspect(float aspect) {
  const float tangent = std::tan(frustum_.field_of_view / 2.0f);
  if (frustum_.fov_axis == 1) {
    const float t = frustum_.near_plane * tangent;
    SetFrustum(t * aspect, t, aspect);
  } else {
    const float r = frustum_.near_plane * tangent;
    SetFrustum(r, r / aspect, aspect);
  }
}

void EffectCamera::UpdateFrame() {
  const QglContext* context = QglContext::Get();
  if (context == nullptr || context->GetViewportDepth() == 0) return;
  // The four numbers are edges, not a size: {0, 0, 1920, 1080} gives 1920 / 1080 = 1.778.
  const int32_t* rect = context->TopViewport().viewport;
  const int32_t height = rect[3] - rect[1];
  if (height == 0) return;  // an empty viewport says nothing about the aspect
  SetAspect(static_cast<float>(rect[2] - rect[0]) / static_cast<float>(height));
}

bool EffectCamera::Push() {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return false;
  MatrixStack* stacks[3] = {&context->Projection(), &context->View(), &context->Model()};
  // All three stacks are checked before the first push, so a refusal never leaves them at uneven
  // depths.
  for (const MatrixStack* stack : stacks) {
    if (stack->GetDepth() >= stack->GetCapacity()) {
      tovKernelPrintf("[WARNING]%s: %s\n", "EffectCamera::Push: matrix stack full",
                      stack->GetName().CStr());
      return false;
    }
  }
  for (MatrixStack* stack : stacks) (void)stack->Push();
  // The aspect must be refreshed before the load, which copies projection_.
  UpdateFrame();
  LoadMatrices(context);
  return true;
}

void EffectCamera::Pop() {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  MatrixStack* stacks[3] = {&context->Projection(), &context->View(), &context->Model()};
  // A depth of 1 is the base entry, which has to stay. As in Push, checking comes before any
  // change.
  for (const MatrixStack* stack : stacks) {
    if (stack->GetDepth() <= 1) {
      tovKernelPrintf("[WARNING]%s: %s\n", "EffectCamera::Pop: nothing pushed",
                      stack->GetName().CStr());
      return;
    }
  }
  for (MatrixStack* stack : stacks) (void)stack->Pop();
}

void EffectCamera::LoadMatrices() const {
  QglContext* context = QglContext::Get();
  if (context != nullptr) LoadMatrices(context);
}

// Overwrites the top entries in place, so a caller that wants the outer matrices back has to Push
// first.
void EffectCamera::LoadMatrices(QglContext* context) const {
  MatrixStack& projection = context->Projection();
  projection.LoadMatrix(projection_);
  MatrixStackEntry& view = context->View().Top();
  view.matrix = transform_.inverse_matrix;
  // The cached inverse no longer holds; the rigid flag stays as it was.
  view.identity = 0;
  view.index = context->View().GetDepth() - 1;
  context->Model().LoadIdentity();
}

Matrix4 EffectCamera::ViewProjection() const {
  return Matrix4::Multiply(projection_, transform_.inverse_matrix);
}

void EffectCamera::ScreenRay(PickRay* ray, float x, float y) const {
  const float half = frustum_.field_of_view / 2.0f;
  // An angle across the width is turned into the one across the height by tan(vertical) =
  // tan(half) / aspect.
  const float vertical =
      frustum_.fov_axis == 1 ? half : std::atan(std::tan(half) / frustum_.aspect);
  const float t = frustum_.near_plane * std::tan(vertical);
  const float r = frustum_.aspect * t;
  // The ray starts on the near plane, so hit distances count from there and not from the eye.
  // Plain at aspect 1, the corner (1, 1) gives (0.0404, 0.0404, -0.1).
  const Vector4 point(x * r, y * t, -frustum_.near_plane, 1.0f);
  // The eye is the origin of camera space, so the point is also the direction; w 0 keeps the
  // translation out of it.
  const Vector4 direction(point.x, point.y, point.z, 0.0f);
  const Matrix4 inverse = Matrix4::Inverse(transform_.inverse_matrix);
  ray->origin = inverse.Transform(point);
  ray->direction = Normalized(inverse.Transform(direction));
  ray->hit_distance = 0.0f;
  ray->hit = 0;
  ray->hit_id = -1;
}

}  // namespace qel
