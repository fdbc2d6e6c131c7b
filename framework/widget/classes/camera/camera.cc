// Camera: construction, projection, view size, angle, the per-frame view
// preparation and the queued background-pass calls.
#include "framework/widget/classes/camera/camera.h"

#include <cmath>

#include "framework/drawobj/pass/render_state.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/classes/camera/camera_angle_animator.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/screen_view.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

constexpr float kMinimumExtent = 0.0001f;
// At this angle the size blend in ProjectRect would move the sides of a 640 by 480 rectangle by
// just 1.6 units.
constexpr float kStillAngle = 0.01f;
constexpr float kUnitScaleTolerance = 0.001f;
// The background pass's GPU state: depth test off, the depth compare and
// faces it would use, scissor test on.
constexpr uint32_t kCapabilityDepthTest = 3;
constexpr uint32_t kCapabilityScissor = 4;
constexpr uint32_t kDepthCompare = 0x1C00000;
constexpr uint32_t kBothFaces = 3;

// The rotation about the view axis.
Matrix4 RotationAboutViewAxis(float angle) {
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  // Four floats in a row hold one axis: m[0..3] is the turned x axis (c, s), m[4..7] the turned y
  // axis (-s, c).
  Matrix4 r = Matrix4::Identity();
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}

}  // namespace

float WrapCameraAngle(float angle) {
  // Written as a negated comparison so that a NaN also returns here unchanged.
  if (!(std::fabs(angle) >= kTwoPi)) return angle;
  float q = std::floor(angle / kTwoPi);
  // Rounds the turn count towards zero so that a negative angle keeps its sign: for -7.0 floor
  // gives -2, this makes it -1, and the result is about -0.717, the mirror of 7.0.
  if (q < 0.0f) q += 1.0f;
  return angle - q * kTwoPi;
}

const WidgetClassDescription kCameraClass{kCameraTypeName, nullptr, nullptr, {}};

Camera::Camera(WidgetBase* parent) : WidgetClass(parent, -1) {
  pre_hit_mode_ = 2;
  post_hit_mode_ = 2;
  (void)SetAnchor(5, 5, 5);
  // No screen view is set yet, so the projection stays the identity and the changed mark stays
  // set; the first PrepareView with a view builds the real one.
  UpdateProjection();
  if (parent != nullptr) {
    if (Page* page = Page::FromWidget(screen_); page != nullptr) (void)page->SetCamera(this);
  }
}

Camera::~Camera() {
  // Detaches only while the page still names this camera, so that destroying a replaced camera
  // leaves its successor attached.
  if (page_ != nullptr && page_->camera() == this) (void)page_->SetCamera(nullptr);
  page_ = nullptr;
}

void Camera::UpdateProjection() {
  // Without a view, or with an extent that would divide by zero (or give
  // the logarithm of zero), the last good projection stays in force.
  if (screen_view_ == nullptr || dirty_ == 0 || !(view_height_ > kMinimumExtent) ||
      !(distance_ > kMinimumExtent) || !(view_width_ > 0.0f) || !(target_height_ > 0.0f)) {
    return;
  }
  // The frustum needs a vertical angle. With vertical_fov_ at 0 the field of view is horizontal,
  // so the vertical one comes from the target height: 480 high at distance 686.2 gives about 0.673
  // radians.
  const float aspect = target_width_ / target_height_;
  const float fov =
      vertical_fov_ == 0 ? 2.0f * std::atan((target_height_ * 0.5f) / distance_) : projection_fov_;
  const float t = std::tan(fov * 0.5f);
  projection_ = Matrix4::Frustum(-aspect * near_ * t, aspect * near_ * t, -near_ * t, near_ * t,
                                 near_, far_);
  // Sixteen steps per doubling of the view width, cut towards zero: width 640 and fov 0.673 give
  // log2(475.6) = 8.89, hence -142.
  detail_ = static_cast<int32_t>(-std::log2(view_width_ / (2.0f * fov)) * 16.0f);
  dirty_ = 0;
}

void Camera::SetScreenView(ScreenView* view) {
  if (view == screen_view_) return;
  screen_view_ = view;
  if (view == nullptr) return;
  // The target size must be in place before SetViewSize, which compares the view size with it. The
  // negative distance passed there keeps the field of view and derives the distance.
  target_width_ = view->screenRect_.GetWidth();
  target_height_ = view->screenRect_.GetHeight();
  SetViewSize(view->visibleRect_.GetWidth(), view->visibleRect_.GetHeight(), -1.0f);
}

void Camera::SetViewSize(float width, float height, float distance) {
  view_width_ = width;
  view_height_ = height;
  if (screen_view_ == nullptr) {
    target_width_ = width;
    target_height_ = height;
  }
  const float extent = vertical_fov_ != 0 ? height : width;
  if (distance > 0.0f) {
    distance_ = distance;
    field_of_view_ = 2.0f * std::atan((extent * 0.5f) / distance);
  } else {
    // For example, 640 wide at the default 50 degrees puts the eye at 320 / tan(25 degrees), about
    // 686.2.
    distance_ = (extent * 0.5f) / std::tan(field_of_view_ * 0.5f);
  }
  // A target larger than the visible part needs a wider angle at the same eye distance: a target
  // 1280 wide around a view 640 wide goes from 50 to about 86 degrees. UpdateProjection reads this
  // value only when vertical_fov_ is set.
  if (target_width_ != view_width_ || target_height_ != view_height_) {
    const float target_extent = vertical_fov_ != 0 ? target_height_ : target_width_;
    projection_fov_ = distance_ > 0.0f ? 2.0f * std::atan((target_extent * 0.5f) / distance_)
                                       : field_of_view_;
  } else {
    projection_fov_ = field_of_view_;
  }
  // The eye stands at the distance in front of the page centre; at the
  // centre itself every widget of the page plane would be at depth 0.
  (void)SetPosition(Vector4(0.0f, 0.0f, distance_, 1.0f));
  if (parent_ != nullptr) {
    (void)RotateToward(parent_, Vector4(), nullptr, Vector4());
  }
  dirty_ = 1;
}

void Camera::StoreAngle(float angle) {
  angle_ = angle;
  abs_sin_ = std::fabs(std::sin(angle));
}

float Camera::GetAngle(int32_t mode) {
  if (mode == 0) return angle_;
  AnimationEntry* entry = FindAnimation(kKeyCameraAngle);
  if (entry == nullptr || entry->queue[0] == nullptr) return angle_;
  const auto& entries = entry->queue[0]->entries();
  // Searched from the back of the queue, so that the latest running entry with a target decides;
  // null and stopped entries are passed over.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (*it == nullptr || !(*it)->IsRunning()) continue;
    if (const float* target = (*it)->GetTargetScalar(); target != nullptr) {
      return WrapCameraAngle(*target);
    }
  }
  return angle_;
}

void Camera::SetAngle(float angle, std::unique_ptr<Timer> timer) {
  // Without a timer the change is immediate, and a running angle animation is stopped first so
  // that its next step cannot overwrite the new angle.
  if (timer == nullptr) {
    (void)StopAnimation(kKeyCameraAngle);
    StoreAngle(WrapCameraAngle(angle));
    return;
  }
  // The short way is measured from where a running animation will end, while the new animator
  // starts at the stored angle. From 0.2 to 6.0, the candidate 6.0 - 2 pi = -0.283 is nearer
  // (0.483 against 5.8) and becomes the target.
  const float current = GetAngle(1);
  float target = angle;
  if (std::fabs(angle - kTwoPi - current) < std::fabs(angle - current)) {
    target = angle - kTwoPi;
  } else if (std::fabs(angle + kTwoPi - current) < std::fabs(angle - current)) {
    target = angle + kTwoPi;
  }
  (void)AddAnimation(kKeyCameraAngle,
                     MakeGlobal<CameraAngleAnimator>(std::move(timer), this, angle_, target), 1);
}

int32_t Camera::PrepareView(ScreenView* view) {
  if (delete_countdown_ != 0 || view == nullptr) return -1;
  // The order matters: a new view changes the sizes, the eye position and the changed mark, which
  // the projection and then the matrices are built from.
  SetScreenView(view);
  UpdateProjection();
  EnsureMatrices();
  // The widget frame looks along its +z with x to the left; the view frame
  // looks along -z with x to the right.
  camera_matrix_ = world_matrix_;
  // Negates the x axis (0-3) and the z axis (8-11). Flipping two axes keeps the handedness, and
  // the position in the last four floats is untouched.
  for (int i = 0; i < 4; ++i) {
    camera_matrix_.m[i] = -camera_matrix_.m[i];
    camera_matrix_.m[8 + i] = -camera_matrix_.m[8 + i];
  }
  // Multiplied on the right, the turn happens in the camera's own frame and leaves the eye where
  // it is.
  if (angle_ != 0.0f) camera_matrix_ = camera_matrix_ * RotationAboutViewAxis(angle_);
  view_matrix_ = Matrix4::Inverse(camera_matrix_);
  // A zero scale counts as 1 here, which avoids a division by zero.
  inverse_scale_ = Vector2(scale_.x != 0.0f ? 1.0f / scale_.x : 1.0f,
                           scale_.y != 0.0f ? 1.0f / scale_.y : 1.0f);
  CameraClipStacks& stacks = CameraClipStacks::Get();
  // The stacks are reached through a shared accessor, so entries of an earlier walk are dropped
  // before this view's first clip goes in.
  stacks.Clear();
  // ProjectRect reads view_matrix_ and inverse_scale_, so both must already belong to this frame.
  const Rect viewport = ProjectRect(view->visibleRect_, true);
  (void)stacks.PushA(viewport);
  (void)stacks.PushB(viewport, ClipSnap::kOutward, view->screenRect_.GetWidth(),
                     view->screenRect_.GetHeight());
  return 0;
}

Rect Camera::ProjectRect(const Rect& rect, bool environment_angle) {
  float angle = angle_;
  float s = abs_sin_;
  if (environment_angle) {
    angle = environment_ != nullptr ? environment_->GetCameraAngle() : 0.0f;
    if (std::fabs(angle) < kStillAngle) return rect;
    s = std::fabs(std::sin(angle));
  } else if (std::fabs(angle) < kStillAngle &&
             std::fabs(inverse_scale_.x - 1.0f) <= kUnitScaleTolerance &&
             std::fabs(inverse_scale_.y - 1.0f) <= kUnitScaleTolerance) {
    return rect;
  }
  const float w = rect.GetWidth();
  const float h = rect.GetHeight();
  // Blends each side towards the other by s: 640 by 480 stays so at s = 0, becomes 560 by 560 at s
  // = 0.5 and 480 by 640 at a quarter turn, before the inverse scale is applied.
  const Vector2 size((w * (1.0f - s) + h * s) * inverse_scale_.x,
                     (h * (1.0f - s) + w * s) * inverse_scale_.y);
  const Vector2 c = rect.GetCenter();
  const Vector4 centre = view_matrix_ * Vector4(c.x, c.y, 0.0f, 1.0f);
  return Rect(Vector2(centre.x, centre.y), size);
}

void Camera::QueueBackgroundPass(RenderState* pass) {
  if (pass == nullptr) return;
  if (pass->QueueCall<CameraEndCall>(kEndOfPassKey, 0, &Camera::EndBackgroundPass, this) ==
      nullptr) {
    return;
  }
  (void)pass->QueueCall<CameraBeginCall>(0, 0, &Camera::BeginBackgroundPass, this, pass);
}

void Camera::BeginBackgroundPass(RenderState* pass) {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  MatrixStack* stacks[3] = {&context->Projection(), &context->Model(), &context->View()};
  // All three stacks are checked before the first push, because EndBackgroundPass pops all three
  // together and could not undo a partial push.
  for (const MatrixStack* stack : stacks) {
    if (stack->GetDepth() < stack->GetCapacity()) continue;
    tovKernelPrintf("[ERROR]Camera::BeginBackgroundPass: the matrix stack \"%s\" is full (%u "
                    "entries); the scene is not drawn\n",
                    stack->GetName().CStr(), stack->GetCapacity());
    if (pass != nullptr) pass->SkipReplayBelow(kEndOfPassKey, 0);
    return;
  }
  context->Disable(kCapabilityDepthTest);
  context->SetDepthFunc(kDepthCompare, kBothFaces);
  context->Enable(kCapabilityScissor);
  // Room on each was checked: every push is taken.
  for (MatrixStack* stack : stacks) (void)stack->Push();
  stacks[0]->LoadMatrix(projection_);
  stacks[2]->LoadMatrix(view_matrix_);
  // A count rather than a flag, so that passes of one camera may nest; each end takes back one
  // beginning.
  ++pushed_passes_;
}

void Camera::EndBackgroundPass() {
  // A beginning that pushed nothing is ended by nothing.
  if (pushed_passes_ == 0) return;
  --pushed_passes_;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  (void)context->Projection().Pop();
  (void)context->Model().Pop();
  (void)context->View().Pop();
}

}  // namespace qel::widget
