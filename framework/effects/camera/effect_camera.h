// EffectCamera: the perspective camera of the animated background. It sits
// on the +z axis looking at the origin, and its frustum follows the aspect
// ratio of the current viewport.
//
// Two set-ups, chosen by flag bit 1 at construction:
// - wide (bit 1 set): scale 500 (one effect unit is 500 world units), near
//   100, far 10000, a 46 degree field of view across the width, and the eye
//   at 480 / tan 23 degrees (about 1130.8), so that a plane 960 units wide
//   through the origin just fills the view;
// - plain: scale 1, near 0.1, far 1000, 44 degrees across the height, eye
//   at (0, 0, 2).
// Flag bit 0 makes +Z the up axis instead of +Y.
//
// Matrices are Matrix4's (column vectors; the world matrix's column 3 is
// the eye with w 1). The view matrix is the rigid inverse of the world
// matrix.
//
// Push / Pop bracket a renderer's drawing: Push pushes the GPU context's
// "Projection", "View" and "Model" stacks and loads the camera into their
// tops; Pop pops them. A Push that would overfill a stack (or finds no
// context) is refused with a log line and changes nothing: its caller draws
// nothing through the camera and does not Pop, as a drawing with the outer
// entries' matrices would be wrong. A Pop without a Push is refused with a
// log line.
//
// Cameras are copied member by member (the world's frame camera is a copy
// of its camera every frame); the shared view transform of the rig is
// copied as a counted reference. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/effects/camera/look_at_view.h"
#include "framework/effects/camera/pick_ray.h"
#include "framework/effects/camera/view_transform.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"

namespace qel {

class QglContext;

struct CameraFrustum {
  float near_plane = 0.0f;
  float far_plane = 0.0f;
  float left = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;
  float field_of_view = 0.0f;  // the full angle, radians
  uint32_t fov_axis = 0;       // 0: across the width; 1: across the height
  float aspect = 1.0f;         // width over height
};

// The rig the look-at drives: the look-at view with its shared transform,
// and the touch-steering values that travel with it.
struct CameraRig {
  LookAtView view;
  float rate = 0.005f;
  Vector4 step;
  Quaternion orientation_a;
  Quaternion orientation_b;
  uint8_t flag_a = 0;
  uint8_t flag_b = 0;
};

class EffectCamera : public GlobalHeapObject {
 public:
  static constexpr uint32_t kUpIsZ = 0x1;
  static constexpr uint32_t kWide = 0x2;

  explicit EffectCamera(uint32_t flags = 0) { Init(flags); }

  // Every field set for the flags, then the projection for aspect 1.0.
  void Init(uint32_t flags);
  // The set-up of the flags (near, far, field of view, eye) for aspect a,
  // and every matrix recomputed.
  void UpdateProjection(float aspect);
  // Frustum and projection for a new aspect ratio.
  void SetAspect(float aspect);
  // SetAspect with the aspect of the GPU context's current viewport; a
  // viewport without height (or no context) keeps the aspect.
  void UpdateFrame();

  // See the file comment. Push answers whether the stacks were pushed.
  [[nodiscard]] bool Push();
  void Pop();
  // The camera into the tops of the context's three stacks.
  void LoadMatrices() const;
  void LoadMatrices(QglContext* context) const;

  // The view applied first, then the projection.
  Matrix4 ViewProjection() const;
  // Column 3 of the world matrix.
  Vector4 EyePosition() const { return transform_.matrix.Column(3); }
  float Scale() const { return scale_; }
  // The reference world matrix (the world matrix of the last
  // UpdateProjection).
  const Matrix4* Matrices() const { return &reference_world_; }
  // The pick ray through (x, y) in normalised device coordinates (-1 at the
  // left and bottom edges, +1 at the right and top).
  void ScreenRay(PickRay* ray, float x, float y) const;

  const Matrix4& World() const { return transform_.matrix; }
  const Matrix4& View() const { return transform_.inverse_matrix; }
  const Matrix4& Projection() const { return projection_; }
  const ViewTransform& Transform() const { return transform_; }
  const CameraFrustum& Frustum() const { return frustum_; }
  uint32_t Flags() const { return flags_; }
  const CameraRig& Rig() const { return rig_; }
  CameraRig& Rig() { return rig_; }
  // Replaces the world matrix (and with it the view), as a tilted frame
  // camera takes one.
  void SetWorld(const Matrix4& world);

 private:
  void ComputeMatrices(const Vector4& eye);
  // The symmetric frustum of half extents r and t, and its projection.
  void SetFrustum(float r, float t, float aspect);

  float scale_ = 1.0f;
  Matrix4 reference_world_ = Matrix4::Identity();
  ViewTransform transform_;
  Matrix4 projection_ = Matrix4::Identity();
  CameraFrustum frustum_;
  uint32_t flags_ = 0;
  CameraRig rig_;
};

}  // namespace qel
