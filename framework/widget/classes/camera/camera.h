// Camera: the perspective camera of a page. It is the page's child, made
// right after the page by whoever builds the page, and attaches itself as
// the page's camera; it is never made from a resource element.
//
// How it works:
// - Projection. The view size (the viewport of the page's screen view) and
//   the field of view give the eye distance, at which a view-sized
//   rectangle in the page plane fills the viewport; the frustum is built
//   for the render target's size. UpdateProjection rebuilds it only while
//   the camera is marked changed and its inputs can give one (a screen
//   view, positive sizes and distance); otherwise the old projection and
//   detail value stay and the mark stays set.
// - Placement. The camera stands at the eye distance in front of the page
//   centre, turned towards it; its world matrix has the widget core's
//   camera frame (local +z towards the page, local x to the screen's left).
//   The view matrix inverts the frame with its x and z axes flipped, so that
//   the page lies at negative view z as the GPU's projection expects, turned
//   about the view axis by the camera's angle.
// - Angle. Stored wrapped into (-2 pi, 2 pi) together with |sin|; a timed
//   change runs as a CameraAngleAnimator under key 0x1000C and goes the
//   short way round.
// - Each frame the page calls PrepareView (projection, matrices, the
//   viewport as the first clip) and Render (the tree walk that culls,
//   clips and draws; see camera_render.cc).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/drawobj/base/draw_pass.h"
#include "framework/drawobj/pass/render_call.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/classes/camera/camera_clip_stacks.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel {
class RenderState;
class Surface;
}  // namespace qel

namespace qel::widget {

class Page;
class ScreenView;

inline constexpr char kCameraTypeName[] = "camera";
// The animation key of the camera's angle.
inline constexpr uint32_t kKeyCameraAngle = 0x1000C;
inline constexpr float kTwoPi = 6.2831855f;

// What the walk carries down the tree. Its first four words are the
// DrawPass the draw objects queue their draws with (layer, top layer, the
// sequence cleared before each widget, the draw count).
struct CameraOrder {
  DrawPass pass;
  uint32_t copied = 0;

  uint32_t& layer() { return pass.layer; }
  uint32_t& top_layer() { return pass.reserved; }
  uint32_t& draw_count() { return pass.sub_layer; }
  // The sort key of a call queued at this point of the walk.
  uint32_t Key() const {
    return ((pass.layer * 0x10000u) + (pass.sub_layer * 0x100u) + pass.sequence) & 0x7FFFFFFFu;
  }
};

// The widget flags the walk reads.
inline constexpr uint16_t kDrawFlagClipModeMask = 0x000F;
inline constexpr uint16_t kDrawFlagAlways = 0x0080;
inline constexpr uint16_t kDrawModeMask = 0x0F00;
inline constexpr uint16_t kDrawModeDeferred = 0x0100;

// Sets (or clears) the draw-always flag of the widget and of every widget
// below it, depth first in child order.
void SetSubtreeFlags(WidgetBase* widget, bool on);

// An angle of 2 pi or more in magnitude brought into [0, 2 pi) (positive) or
// (-2 pi, 0] (negative); smaller ones are kept as they are.
float WrapCameraAngle(float angle);

class Camera : public WidgetClass<Camera, CameraInterface> {
 public:
  static constexpr float kDefaultFieldOfView = 0.8726646f;  // 50 degrees
  static constexpr float kNearPlane = 100.0f;
  static constexpr float kFarPlane = 10000.0f;

  explicit Camera(WidgetBase* parent);
  ~Camera() override;

  static const char* StaticTypeName() { return kCameraTypeName; }
  // The environment's creation hook: a camera under the page.
  // Null when the heap has no room.
  static CameraInterface* Create(WidgetBase* parent) {
    GlobalPtr<Camera> made = MakeGlobal<Camera>(parent);
    return made ? made.Detach() : nullptr;
  }

  // CameraInterface.
  void UpdateProjection() override;
  float GetViewDistance() override { return distance_; }
  float GetViewWidth() override { return view_width_; }
  float GetViewHeight() override { return view_height_; }
  const Matrix4& GetViewMatrix() override { return view_matrix_; }
  const Matrix4& GetProjectionMatrix() override { return projection_; }
  // Mode 0: the stored angle. Otherwise the wrapped target of the last
  // running angle animation, or the stored angle without one.
  float GetAngle(int32_t mode) override;
  void SetAngle(float angle, std::unique_ptr<Timer> timer) override;

  // No-op when unchanged; with a view, the target size becomes its screen
  // rectangle's and the view size its visible rectangle's. Borrowed.
  void SetScreenView(ScreenView* view);
  ScreenView* screen_view() const { return screen_view_; }
  // A positive distance sets the distance and derives the field of view;
  // otherwise the field of view stays and gives the distance.
  void SetViewSize(float width, float height, float distance);
  // Stores the angle and its |sin| (the animator's step and SetAngle).
  void StoreAngle(float angle);

  // 0, or -1 while the camera is being destroyed or without a view.
  [[nodiscard]] int32_t PrepareView(ScreenView* view);
  // Walks the page's tree and queues the scene's clip and pass calls.
  void Render();

  // While on, every walk first marks the page's whole tree to be drawn
  // whether or not it is in view (off unless a program turns it on).
  static void SetDrawWholeTree(bool on);
  static bool DrawWholeTree();

  // The key 1 of EndBackgroundPass in a pass; BeginBackgroundPass comes at
  // (0, 0), and what the camera draws between them.
  static constexpr uint32_t kEndOfPassKey = 0x800;
  // Queues BeginBackgroundPass and EndBackgroundPass into `pass` (the end
  // first: a beginning is queued only when its end was taken, so a full
  // pass never leaves the stacks pushed).
  void QueueBackgroundPass(RenderState* pass);
  // Run by the replay of `pass` around its drawing: the GPU state and the
  // matrix stacks of a scene drawn through this camera, and their undoing.
  // When any of the three stacks is full (one whose entries found no room
  // holds one), nothing is pushed or loaded, what `pass` would have drawn
  // through the camera (the calls below the end's key) is passed over,
  // and the end pops nothing: a scene drawn with another camera's matrices,
  // or a load over the outer entry, would be wrong until the entry was
  // loaded again. `pass` may be null (a call made directly).
  void BeginBackgroundPass(RenderState* pass);
  void EndBackgroundPass();

  // A rectangle of the page plane as this camera shows it: unchanged while
  // the angle is below 0.01 in magnitude (and, with the camera's own angle,
  // the scale is 1 within 0.001); otherwise its size turns with |sin| of
  // the angle and its centre goes through the view matrix.
  Rect ProjectRect(const Rect& rect, bool environment_angle);

  // The page the camera is attached to, or none.
  Page* page() const { return page_; }
  void set_page(Page* page) { page_ = page; }

  // Read by tests and the benchmark.
  bool dirty() const { return dirty_ != 0; }
  float field_of_view() const { return field_of_view_; }
  float projection_field_of_view() const { return projection_fov_; }
  float target_width() const { return target_width_; }
  float target_height() const { return target_height_; }
  float abs_sin() const { return abs_sin_; }
  int32_t detail() const { return detail_; }
  const Matrix4& camera_matrix() const { return camera_matrix_; }
  const Vector2& inverse_scale() const { return inverse_scale_; }
  void set_vertical_fov(int32_t on) { vertical_fov_ = on; }

 private:
  friend class CameraWalk;

  uint8_t dirty_ = 1;
  ScreenView* screen_view_ = nullptr;
  Page* page_ = nullptr;
  float angle_ = 0.0f;
  float abs_sin_ = 0.0f;
  float view_width_ = 640.0f;
  float view_height_ = 480.0f;
  float distance_ = 10.0f;
  float field_of_view_ = kDefaultFieldOfView;
  float target_width_ = 640.0f;
  float target_height_ = 480.0f;
  float projection_fov_ = kDefaultFieldOfView;
  int32_t vertical_fov_ = 0;
  float near_ = kNearPlane;
  float far_ = kFarPlane;
  Matrix4 camera_matrix_ = Matrix4::Identity();
  Matrix4 view_matrix_ = Matrix4::Identity();
  Matrix4 projection_ = Matrix4::Identity();
  Vector2 inverse_scale_{1.0f, 1.0f};
  uint8_t first_scene_ = 1;
  int32_t detail_ = 10;
  int32_t last_queued_ = 0;  // calls in the scene after the last walk
  // Background passes begun (their matrices pushed) and not yet ended.
  uint32_t pushed_passes_ = 0;
};

// The queued calls of QueueBackgroundPass.
using CameraBeginCall = RenderCall<Camera, void (Camera::*)(RenderState*), RenderState*>;
using CameraEndCall = RenderCall<Camera, void (Camera::*)()>;

// The camera's class: never made from resources.
extern const WidgetClassDescription kCameraClass;

}  // namespace qel::widget
