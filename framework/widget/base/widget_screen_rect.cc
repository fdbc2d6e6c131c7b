// WidgetBase: the rectangle a widget covers on its screen, the area in
// which it takes touches and that area's rectangle, whether it is turned out
// of the screen plane, and a ray's crossing of a plane in its frames. Also
// the per-frame touch margin, after which the draw objects replaced during
// the frame are let go.
#include <algorithm>
#include <cmath>

#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/touch_area.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment_records.h"
#include "framework/widget/screen/screen_view.h"

namespace qel::widget {
namespace {

constexpr float kTiltThreshold = 0.15707964f;  // pi / 20

TouchMargin g_touch_margin;

// The camera's projection factor of a world-space point, and the camera's
// position.
float ProjectionFactor(CameraInterface* camera, const Vector4& c, Vector4* position) {
  *position = camera->GetPosition(0);
  camera->UpdateProjection();
  const float d = position->z - c.z;
  return d == 0.0f ? 0.0f : camera->GetViewDistance() / d;
}

Vector4 Translation(const Matrix4& m) { return Vector4(m.m[12], m.m[13], m.m[14], m.m[15]); }

}  // namespace

Vector4 AddTouchMargin(const Vector4& v) { return g_touch_margin.Add(v); }

const TouchMargin& CurrentTouchMargin() { return g_touch_margin; }

void UpdateTouchMargins() {
  float m[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  TouchPanel::GetTouchMargins(0, m);
  g_touch_margin.margin.x = m[0];
  g_touch_margin.margin.y = 2.0f * std::fabs(m[3]);
  g_touch_margin.minHeight = m[1];
  g_touch_margin.minHeightThreshold = m[1] - 2.0f * std::fabs(m[3]);
  WidgetGlobals::DeferredReleases().clear();
}

bool WidgetBase::IsTilted(uint8_t about_x, uint8_t about_y, uint8_t about_z, float threshold) {
  EnsureMatrices();
  // m(r, c) is element r of column c.
  auto m = [this](int r, int c) { return std::fabs(world_matrix_.m[c * 4 + r]); };
  if (about_x != 0 && (m(2, 1) > threshold || m(1, 2) > threshold)) return true;
  if (about_y != 0 && (m(2, 0) > threshold || m(0, 2) > threshold)) return true;
  if (about_z != 0 && (m(1, 0) > threshold || m(0, 1) > threshold)) return true;
  return false;
}

Rect WidgetBase::GetScreenRect() {
  PageInterface* page = GetScreenPage();
  CameraInterface* camera = page != nullptr ? page->GetCamera() : nullptr;
  if (camera == nullptr) {
    EnsureMatrices();
    return Rect(world_matrix_.m[12], world_matrix_.m[13], 0.0f, 0.0f);
  }
  if (IsTilted(1, 1, 0, kTiltThreshold)) {
    ScreenView* view = page->GetScreenView();
    return view != nullptr ? Rect(view->visibleRect_) : Rect();
  }
  const Vector4 c = Translation(world_matrix_);
  const Vector4 s = size_;
  const Vector4 d1 = world_matrix_ * Vector4(s.x, s.y, 0.0f, 0.0f);
  const Vector4 d2 = world_matrix_ * Vector4(-s.x, s.y, 0.0f, 0.0f);
  const float ex = std::max(std::fabs(d1.x), std::fabs(d2.x));
  const float ey = std::max(std::fabs(d1.y), std::fabs(d2.y));
  Vector4 p;
  const float f = ProjectionFactor(camera, c, &p);
  return Rect((c.x - p.x) * f, (c.y - p.y) * f, ex * f, ey * f);
}

Vector4 WidgetBase::GetTouchExtent(int32_t mode) {
  const Vector4 extent = touch_area_ != nullptr ? touch_area_->extent : Vector4();
  switch (touch_area_kind_) {
    case 0:
      return GetSize(mode);
    case 4:
      return TakesTouches() ? AddTouchMargin(size_) : size_;
    case 1: {
      const Vector4& s = GetSize(mode);
      return Vector4(s.x + extent.x, s.y + extent.y, s.z + extent.z, s.w + extent.w);
    }
    case 2: {
      const Vector4& s = GetSize(mode);
      return Vector4(s.x * extent.x, s.y * extent.y, s.z * extent.z, s.w * extent.w);
    }
    default:
      return extent;
  }
}

Vector4 WidgetBase::GetTouchCentre() {
  EnsureMatrices();
  if (touch_area_kind_ == 4 || touch_area_ == nullptr) return Translation(world_matrix_);
  const Vector4& o = touch_area_->offset;
  if (o.x == 0.0f && o.y == 0.0f && o.z == 0.0f && o.w == 0.0f) return Translation(world_matrix_);
  return world_matrix_ * Vector4(o.x, o.y, o.z, 1.0f);
}

Rect WidgetBase::GetTouchScreenRect() {
  ScreenProjection projection;
  return GetTouchScreenRect(&projection);
}

Rect WidgetBase::GetTouchScreenRect(ScreenProjection* projection) {
  if (!projection->known || projection->screen != screen_) {
    // What the projection reads of the camera is the same for every widget
    // of the screen: asked once while the screen stays the same.
    PageInterface* page = GetScreenPage();
    projection->known = true;
    projection->screen = screen_;
    projection->camera = page != nullptr ? page->GetCamera() : nullptr;
    if (projection->camera != nullptr) {
      projection->eye = projection->camera->GetPosition(0);
      projection->camera->UpdateProjection();
      projection->distance = projection->camera->GetViewDistance();
    }
  }
  const Vector4 c = GetTouchCentre();
  if (projection->camera == nullptr) return Rect(c.x, c.y, 0.0f, 0.0f);
  const Vector4 e = GetTouchExtent(0);
  const Vector4 e2 = world_matrix_ * Vector4(e.x, e.y, e.z, 0.0f);
  // ProjectionFactor with the camera's answers kept.
  const float d = projection->eye.z - c.z;
  const float f = d == 0.0f ? 0.0f : projection->distance / d;
  return Rect(c.x * f, c.y * f, e2.x * f, e2.y * f);
}

int32_t WidgetBase::IntersectRay(const Vector4& a, const Vector4& b, const Vector4& plane_point,
                                 const Vector4& plane_normal, HitRecord* record) {
  const Vector4 d(b.x - a.x, b.y - a.y, b.z - a.z, 0.0f);
  const float denominator = Dot3(d, plane_normal);
  if (std::fabs(denominator) < 0.01f || record == nullptr) return -1;
  const Vector4 pa(plane_point.x - a.x, plane_point.y - a.y, plane_point.z - a.z, 0.0f);
  const float t = Dot3(pa, plane_normal) / denominator;
  const Vector4 h(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z, 1.0f);
  record->worldPoint = h;
  EnsureMatrices();
  const Matrix4 r = Quaternion::ToMatrix(world_rotation_, 0.0001f);
  const Vector4 rel(h.x - world_matrix_.m[12], h.y - world_matrix_.m[13], h.z - world_matrix_.m[14],
                    0.0f);
  // The transpose of the rotation applied: column i of R dotted with rel.
  record->framePoint = Vector4(r.m[0] * rel.x + r.m[1] * rel.y + r.m[2] * rel.z,
                               r.m[4] * rel.x + r.m[5] * rel.y + r.m[6] * rel.z,
                               r.m[8] * rel.x + r.m[9] * rel.y + r.m[10] * rel.z, 1.0f);
  record->parentPoint = local_matrix_ * record->framePoint;
  record->worldTranslation = Translation(world_matrix_);
  record->worldRotation = world_rotation_;
  record->size = size_;
  record->alignOffset = align_offset_;
  return 1;
}

}  // namespace qel::widget
