// WidgetBase: one widget against a touch ray. The gates on flags, show
// ratio, locks and panels come first; then a bounding sphere (one distance
// from the touch centre, compared as squares) and, in hit mode 0, the exact
// test against the touch box in the widget's rotation frame. The box test
// turns the ray with the transpose of the rotation (no inverse), rejects by
// three separation groups before any division, and divides at most three
// times looking for the face.
#include <cmath>

#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/touch_area.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment_records.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/touch_ray_test.h"

namespace qel::widget {
namespace {

constexpr float kRotationEpsilon = 0.0001f;
// Below this squared length the ray point sits on the centre.
constexpr float kDegenerateRay = 0.01f;
// A face whose axis the ray all but runs along is not tried.
constexpr float kParallelFace = 0.0001f;
// The face must lie this far along the ray (origin 0, ray point 1).
constexpr float kNearestFace = 0.2f;
constexpr float kFarthestFace = 5.0f;

// Rᵀ·v over x, y, z, with v's w: component i is column i of R dotted with v.
Vector4 TransposeTimes(const Matrix4& r, const Vector4& v) {
  return Vector4(r.m[0] * v.x + r.m[1] * v.y + r.m[2] * v.z,
                 r.m[4] * v.x + r.m[5] * v.y + r.m[6] * v.z,
                 r.m[8] * v.x + r.m[9] * v.y + r.m[10] * v.z, v.w);
}

float Component(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The centre's distance from the ray's line, as m, the direction from the
// line towards the centre in the plane of both, (O - c)·m and |m|² (1
// where m is zero, so that a zero m stays zero). False when the ray point
// all but sits on the centre: the distance is then 0.
struct RayFoot {
  Vector4 m;
  float dot;
  float squared;
};
bool FootOf(const Vector4& c, const Vector4& o, const Vector4& p, RayFoot* out) {
  const Vector4 u = o - c;
  const Vector4 v = p - c;
  if (!(Dot(v, v) > kDegenerateRay)) return false;
  out->m = WidgetBase::Cross(WidgetBase::Cross(u, v), p - o);
  out->squared = Dot3(out->m, out->m);
  if (!(out->squared > 0.0f)) out->squared = 1.0f;
  out->dot = Dot3(u, out->m);
  return true;
}

}  // namespace

Vector4 WidgetBase::Cross(const Vector4& a, const Vector4& b) {
  return Vector4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, a.w);
}

Vector4 WidgetBase::TransformVector(const Matrix4& m, const Vector4& v) { return m.Transform(v); }

float WidgetBase::PointPlaneDistance(const Vector4& p, const Vector4& q, const Vector4& n,
                                     int32_t normalised) {
  Vector4 unit = n;
  if (normalised == 0) {
    float squared = Dot3(n, n);
    if (!(squared > 0.0f)) squared = 1.0f;
    const float inverse = 1.0f / std::sqrt(squared);
    unit = Vector4(n.x * inverse, n.y * inverse, n.z * inverse, n.w);
  }
  return Dot3(q - p, unit);
}

const Quaternion& WidgetBase::GetWorldRotationRef() {
  EnsureMatrices();
  return world_rotation_;
}

Vector4 WidgetBase::GetWorldTranslation() {
  EnsureMatrices();
  return Vector4(world_matrix_.m[12], world_matrix_.m[13], world_matrix_.m[14],
                 world_matrix_.m[15]);
}

Vector4 WidgetBase::GetTouchAreaOffset() const {
  return touch_area_ != nullptr ? touch_area_->offset : Vector4();
}

float WidgetBase::RayCentreDistance(const Vector4& centre, const Vector4& ray_origin,
                                    const Vector4& ray_point, HitRecord* record) {
  float d = 0.0f;
  Vector4 foot = centre;
  if (RayFoot f; FootOf(centre, ray_origin, ray_point, &f)) {
    const float inverse = 1.0f / std::sqrt(f.squared);
    const Vector4 m(f.m.x * inverse, f.m.y * inverse, f.m.z * inverse, f.m.w);
    d = PointPlaneDistance(centre, ray_origin, m, 1);
    foot = centre + m * d;
  }
  if (record != nullptr) {
    EnsureMatrices();
    const Matrix4 r = Quaternion::ToMatrix(world_rotation_, kRotationEpsilon);
    record->worldPoint = Vector4(foot.x, foot.y, foot.z, 1.0f);
    record->framePoint = TransposeTimes(r, record->worldPoint - GetWorldTranslation());
    record->worldTranslation = GetWorldTranslation();
    record->worldRotation = world_rotation_;
    record->size = GetSize(0);
    record->alignOffset = align_offset_;
  }
  return d;
}

int32_t WidgetBase::HitTestBox(const Vector4& box_size, const Vector4& ray_origin,
                               const Vector4& ray_point, HitRecord* record) {
  EnsureMatrices();
  const Matrix4 r = Quaternion::ToMatrix(world_rotation_, kRotationEpsilon);
  const Vector4 a = TransposeTimes(r, ray_origin - GetWorldTranslation()) - GetTouchAreaOffset();
  const Vector4 d = TransposeTimes(r, ray_point - ray_origin);
  const Vector4 h = box_size * 0.5f;

  // The corners c0 .. c7 and the side of the ray's projection each lies on.
  const Vector4 corners[8] = {
      Vector4(h.x, h.y, h.z, 0.0f),   Vector4(-h.x, h.y, h.z, 0.0f),
      Vector4(-h.x, -h.y, h.z, 0.0f), Vector4(h.x, -h.y, h.z, 0.0f),
      Vector4(h.x, -h.y, -h.z, 0.0f), Vector4(-h.x, -h.y, -h.z, 0.0f),
      Vector4(-h.x, h.y, -h.z, 0.0f), Vector4(h.x, h.y, -h.z, 0.0f)};
  Vector4 x[8];
  for (int k = 0; k < 8; ++k) x[k] = Cross(d, corners[k] - a);
  // Per group: the axis, the corner compared and the three it is compared
  // with. No corner strictly on the other side means the ray passes by.
  struct Group {
    int axis;
    int first;
    int others[3];
  };
  static constexpr Group kGroups[3] = {{2, 0, {1, 2, 3}}, {1, 2, {3, 4, 5}}, {0, 1, {2, 5, 6}}};
  for (const Group& g : kGroups) {
    const float first = Component(x[g.first], g.axis);
    bool separated = true;
    for (int other : g.others) {
      if (first * Component(x[other], g.axis) < 0.0f) {
        separated = false;
        break;
      }
    }
    if (separated) return 0;
  }
  if (record == nullptr) return 1;

  // The faces facing the ray origin, z first.
  const Vector4 near(a.x < 0.0f ? -h.x : h.x, a.y < 0.0f ? -h.y : h.y, a.z < 0.0f ? -h.z : h.z,
                     0.0f);
  for (int k = 2; k >= 0; --k) {
    const float dk = Component(d, k);
    if (std::fabs(dk) < kParallelFace) continue;
    const float t = (Component(near, k) - Component(a, k)) / dk;
    if (!(t > kNearestFace && t < kFarthestFace)) continue;
    const Vector4 hit = a + d * t;
    bool inside = true;
    for (int j = 0; j < 3; ++j) {
      if (j != k && !(std::fabs(Component(hit, j)) < std::fabs(Component(near, j)))) inside = false;
    }
    if (!inside) continue;
    const Vector4 offset = GetTouchAreaOffset();
    Vector4 frame = Vector4(hit.x, hit.y, hit.z, 0.0f) + offset;
    frame.w = 1.0f;
    EnsureMatrices();
    record->framePoint = frame;
    record->worldPoint = TransformVector(world_matrix_, frame);
    EnsureMatrices();
    record->parentPoint = TransformVector(local_matrix_, frame);
    record->worldTranslation = GetWorldTranslation();
    record->worldRotation = world_rotation_;
    record->size = GetSize(0);
    record->alignOffset = align_offset_;
    const float sign = Component(near, k) < 0.0f ? -1.0f : 1.0f;
    record->faceNormal = Vector4(k == 0 ? sign : 0.0f, k == 1 ? sign : 0.0f, k == 2 ? sign : 0.0f,
                                 0.0f);
    record->hit = 1;
    return 1;
  }
  return -1;
}

bool WidgetBase::HasPageOverride() {
  ScreenModeCache cache;
  return HasPageOverride(&cache);
}

bool WidgetBase::ScreenOverrides(ScreenModeCache* cache) {
  if (cache->screen == nullptr || cache->screen != screen_) {
    PageInterface* page = GetScreenPage();
    const int32_t mode = page != nullptr ? page->GetPageMode() : 0;
    cache->screen = screen_;
    cache->overrides = mode == 2 || mode == 3;
  }
  return cache->overrides;
}

int32_t WidgetBase::HitTest(uint8_t mode, WidgetEvent* event, uint32_t mask,
                            const Vector4& ray_point, const Vector4& ray_origin,
                            HitRecord* record) {
  return HitTestAs(HasPageOverride(), mode, event, mask, ray_point, ray_origin, record);
}

int32_t WidgetBase::HitTestAs(bool page_override, uint8_t mode, WidgetEvent* event, uint32_t mask,
                              const Vector4& ray_point, const Vector4& ray_origin,
                              HitRecord* record) {
  const TouchRayTest ray(event, ray_point, ray_origin, nullptr, record);
  return HitTestRay(page_override, mode, mask, ray, record);
}

}  // namespace qel::widget
