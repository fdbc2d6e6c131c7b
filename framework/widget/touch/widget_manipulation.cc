// WidgetBase: direct manipulation by touch. The gesture handler starts a
// manipulation when a tracking recognizer begins to follow a pointer the
// widget holds, and turns each move into a drag (in a plane or along a
// line), a resize from the grabbed point, or, with two pointers, a pinch
// (widget_two_pointer.cc). Movement the limits stop, or that the mode passes on, is
// re-posted to the ancestors as gesture 16 (one pointer) or 22 (two).
#include <bit>
#include <cmath>

#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/touch/manipulation_geometry.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Modes are tested as bit groups: 0x111 contains all of 0x110 and drags in a plane, while 0x123
// lacks 0x010 but contains 0x120 and drags along a line.
constexpr uint16_t kModeDrag = 0x100;
constexpr uint16_t kModeDragPlane = 0x110;
constexpr uint16_t kModeDragAxis = 0x120;
constexpr uint16_t kModeResize = 0x200;
constexpr uint16_t kModePassOn = 0x1000;
// A share of the full extent, whose half is 0.5, so the grab point stays within 95% of the way
// from the centre to a face.
constexpr float kResizeGrabShare = 0.475f;
constexpr uint32_t kChangeTouchPosition = 0x401;
constexpr uint32_t kChangeTouchSize = 0x402;

Vector4 Rotate(const Quaternion& q, const Vector4& v) {
  return Quaternion::ToMatrix(q, 0.0001f).Transform(v);
}

// Sets w to 1 so that a matrix applies its translation too; directions in this file carry w 0
// instead.
Vector4 Point(const Vector4& v) { return Vector4(v.x, v.y, v.z, 1.0f); }

float Axis(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
void SetAxis(Vector4& v, int axis, float value) {
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

}  // namespace

// Rebuilds the ray from the camera as it is now. Both camera calls must come before Update, which
// reads the camera's matrix and view distance. Without a ray or a camera it returns false and
// leaves the ray as it was.
bool WidgetBase::RefreshTouchRay(TouchRay* ray) {
  CameraInterface* camera = GetScreenCamera();
  if (ray == nullptr || camera == nullptr) return false;
  camera->EnsureMatrices();
  camera->UpdateProjection();
  ray->Update(camera->world_matrix_, camera->GetViewDistance());
  return true;
}

// The three floats travel as bit patterns in the integer parameters, so a receiver must bit-cast
// them back. The gesture goes into bits 8 to 15, where OnGesture reads its code; the panel bits
// stay 0.
void WidgetBase::RepostManipulation(uint32_t gesture, const Vector4& v) {
  if (environment_ == nullptr) return;
  WidgetEvent event(kEventGesture, kEventPhaseRouted, kEventRouteDispatch, gesture << 8,
                    std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                    std::bit_cast<uint32_t>(v.z), 0);
  // Goes from the parent up to and including the screen. Since each event is pushed to the front,
  // the outermost ancestor's event ends up ahead of the parent's.
  for (WidgetBase* a = parent_; a != nullptr; a = a->parent_) {
    event.target = a;
    environment_->pending_events_.PushFront(event);
    if (a == screen_) break;
  }
}

int32_t WidgetBase::OnGesture(WidgetEvent* event) {
  if (event == nullptr) return EventHandler::OnGesture(event);
  // Bits 8 to 15 hold the gesture and bits 20 to 23 the panel: data 0x201000 gives code 16 on
  // panel 2.
  const uint32_t code = (event->data >> 8) & 0xFF;
  const auto p0 = static_cast<int32_t>(event->param[0]);
  const auto p1 = static_cast<int32_t>(event->param[1]);
  const auto panel = static_cast<int32_t>((event->data >> 20) & 0xF);
  // The key joins panel and pointer: panel 1, pointer 3 is 259. A pointer the widget does not hold
  // gives null, which BeginManipulation accepts and answers with null.
  auto entry_of = [this, panel](int32_t pointer) -> CaptureEntry* {
    auto it = capture_map_.find(panel * 256 + pointer);
    return it != capture_map_.end() ? it->second : nullptr;
  };
  auto end_both = [this]() {
    if (second_manipulation_ != nullptr) (void)EndManipulation(second_manipulation_);
    if (first_manipulation_ != nullptr) (void)EndManipulation(first_manipulation_);
  };
  switch (code) {
    case kGestureTrackResumed:
      // While this widget is in a two-pointer manipulation, a one-pointer resume must not disturb
      // it. Otherwise the old record is ended first, because BeginManipulation takes a first
      // pointer only while first_manipulation_ is null.
      if (two_pointer_state_ != nullptr) break;
      if (first_manipulation_ != nullptr) (void)EndManipulation(first_manipulation_);
      [[fallthrough]];
    case kGestureTrackStart:
      if (one_pointer_mode_ != 0) (void)BeginManipulation(entry_of(p0));
      break;
    case kGestureTrackMove: {
      // Moves of a pointer other than the one that began the manipulation are ignored.
      if (first_manipulation_ == nullptr || one_pointer_mode_ == 0 ||
          first_manipulation_->pointer != p0) {
        break;
      }
      const uint16_t mode = one_pointer_mode_;
      Vector4 out;
      int32_t r = 0;
      if ((mode & kModeDrag) != 0) {
        // The guide is recomputed at each move, since the parent or the camera may have moved
        // since the last one. It has to precede DragStep, which intersects the ray with it.
        if ((mode & kModeDragPlane) == kModeDragPlane) {
          (void)UpdateDragPlane(mode, first_manipulation_);
        } else if ((mode & kModeDragAxis) == kModeDragAxis) {
          (void)UpdateDragAxis(mode, first_manipulation_);
        }
        r = DragStep(first_manipulation_, &out);
      } else if ((mode & kModeResize) != 0) {
        r = ResizeStep(first_manipulation_);
      }
      // A result of 1 comes from ClampToLimits by way of DragStep or ResizeStep.
      if ((mode & kModePassOn) != 0 || r == 1) RepostManipulation(kGestureManipulation, out);
      break;
    }
    case kGestureTrackEnd:
    case kGestureTwoPointerEnd:
      end_both();
      break;
    case kGestureTrackSuspended:
      if (two_pointer_state_ == nullptr && first_manipulation_ != nullptr) {
        (void)EndManipulation(first_manipulation_);
      }
      break;
    case kGestureTwoPointerStart:
    case kGestureTwoPointerResumed:
      // Both records are taken anew, p0 before p1: the second pointer is accepted only once
      // first_manipulation_ is set. With one_pointer_mode_ 0 no first record is made here, and so
      // no second one either.
      end_both();
      if (one_pointer_mode_ != 0) (void)BeginManipulation(entry_of(p0));
      if (two_pointer_mode_ != 0) (void)BeginManipulation(entry_of(p1));
      break;
    case kGestureTwoPointerMove: {
      if (two_pointer_state_ == nullptr) break;
      (void)UpdateTwoPointerPlane(first_manipulation_, second_manipulation_);
      Vector4 out;
      int32_t r = 0;
      // With the pass-on bit the widget does not take the step itself; the ancestors get the
      // gesture instead.
      if ((two_pointer_mode_ & kModePassOn) == 0) {
        r = TwoPointerStep(first_manipulation_, second_manipulation_, &out);
      }
      if ((two_pointer_mode_ & kModePassOn) != 0 || r == 1) {
        RepostManipulation(kGestureTwoPointerManipulation, out);
      }
      break;
    }
    default:
      break;
  }
  // The base handler sees every gesture, including those acted on above, and its result is the one
  // returned.
  return EventHandler::OnGesture(event);
}

// Returns the record now tied to the entry, or null when the pointer is not taken. The steps build
// the hit first, then choose between refreshing a held record, starting the first and adding the
// second.
ManipulationRecord* WidgetBase::BeginManipulation(CaptureEntry* entry) {
  if (entry == nullptr || environment_ == nullptr) return nullptr;
  TouchRay* ray = entry->touchRecord;
  // 1. Where the pointer grabbed the widget: the hit log, else the touch
  // box hit by the ray (or by a ray towards the widget's origin).
  HitRecord h;
  const bool logged = environment_->FindTouchCapture(&h, this) == 0;
  // A logged hit of another pointer is no use for this one, so it is replaced as well, provided
  // the ray can be refreshed.
  if ((!logged || (ray != nullptr && h.pointer != ray->pointer)) && ray != nullptr &&
      RefreshTouchRay(ray)) {
    const Vector4 extent = GetTouchExtent(0);
    HitRecord box;
    // Only -1, where the ray is not separated from the box but no face qualified, is tried again;
    // 0 means it passes by. Aiming at the widget's origin puts the near face in range: ray origin
    // at z 10, face at z 1 and no touch offset give t = 0.9, between 0.2 and 5.
    if (HitTestBox(extent, ray->origin, ray->point, &box) == -1) {
      (void)HitTestBox(extent, ray->origin, GetWorldTranslation(), &box);
    }
    h = box;
  }
  // 2. A resize grabs a point a little inside the touch box.
  if (first_manipulation_ == nullptr && (one_pointer_mode_ & kModeResize) != 0 && ray != nullptr) {
    EnsureMatrices();
    (void)IntersectRay(ray->origin, ray->point, world_matrix_ * h.framePoint,
                       world_matrix_ * h.faceNormal, &h);
    const Vector4 extent = GetTouchExtent(0);
    for (int axis = 0; axis < 3; ++axis) {
      const float limit = kResizeGrabShare * Axis(extent, axis);
      // With an extent of 2 the limit is 0.95, so a grab at 1.0 moves to 0.95 and one at -0.3
      // stays.
      SetAxis(h.framePoint, axis, std::fmax(-limit, std::fmin(limit, Axis(h.framePoint, axis))));
    }
    // The clamp moved the frame point, so the world and parent points are derived again to name
    // the same spot.
    h.framePoint.w = 1.0f;
    h.worldPoint = world_matrix_ * h.framePoint;
    h.parentPoint = local_matrix_ * h.framePoint;
  }
  // 3. A second pointer already held: refresh the record of this entry.
  if (second_manipulation_ != nullptr) {
    // Once two pointers are held, a known entry only gets its new hit; an entry of a third pointer
    // gets null.
    for (ManipulationRecord* r : {second_manipulation_, first_manipulation_}) {
      if (r != nullptr && r->capture == entry) {
        r->hit = h;
        return r;
      }
    }
    return nullptr;
  }
  // 4. The first pointer.
  if (first_manipulation_ == nullptr && one_pointer_mode_ != 0) {
    ManipulationRecord* record = environment_->AcquireManipulation(entry);
    if (record == nullptr) return nullptr;
    record->hit = h;
    first_manipulation_ = record;
    (void)StopAnimation(kKeyPosition);
    if ((one_pointer_mode_ & kModeResize) != 0) {
      Vector4 g = h.framePoint + GetAlignOffset(0);
      g.w = h.framePoint.w;
      // In a resize the guide fields describe no plane or line: guidePoint is the grabbed point
      // with the align offset, and guideNormal the part of the size that does not follow the
      // pointer.
      record->guidePoint = g;
      const Vector4& size = GetSize(0);
      Vector4 base(0.0f, 0.0f, 0.0f, 0.0f);
      for (int axis = 0; axis < 3; ++axis) {
        // A centred axis grows on both sides, so the pointer's distance counts twice. Size 2
        // grabbed at 0.95 leaves a base of 2 - 1.9 = 0.1; when ResizeStep later finds the pointer
        // at 1.45, the size is 0.1 + 2.9 = 3.
        const float f = Axis(align_offset_, axis) == 0.0f ? 2.0f : 1.0f;
        SetAxis(base, axis, Axis(size, axis) - f * std::fabs(Axis(g, axis)));
      }
      record->guideNormal = base;
    }
    return record;
  }
  // 5. The second pointer of a two-pointer manipulation. The environment
  // has one two-pointer state: while any widget holds it, no other widget
  // may take and refill it.
  if (first_manipulation_ != nullptr && two_pointer_state_ == nullptr && two_pointer_mode_ != 0 &&
      environment_->two_pointer_state_.widget == nullptr) {
    ManipulationRecord* first = first_manipulation_;
    // Panel and pointer index the environment's pointer table, so they are checked first. The
    // rebase comes before startVector is taken from the first record's hit below.
    if (first->panel >= 0 && first->panel < kTouchPanels && first->pointer >= 0 &&
        first->pointer < kTouchPointers) {
      (void)RebaseManipulation(first, &environment_->pointers_[first->panel][first->pointer].ray);
    }
    ManipulationRecord* second = environment_->AcquireManipulation(entry);
    // Fails before the shared state is claimed, so that state stays free for other widgets.
    if (second == nullptr) return nullptr;
    second->hit = h;
    second_manipulation_ = second;
    (void)StopAnimation(kKeyPosition);
    (void)StopAnimation(kKeySize);
    TwoPointerState& state = environment_->two_pointer_state_;
    // This is the claim that the test above checks in other widgets.
    state.widget = this;
    two_pointer_state_ = &state;
    ClearWalkClean(kWalkHandOverClean);
    state.startVector = second->hit.parentPoint - first->hit.parentPoint;
    state.startAxis = Rotate(rotation_, Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    state.startSize = GetSize(0);
    // Copies go to LookRotationMatrix, so the start values kept in the state cannot change through
    // the call.
    Vector4 axis = state.startAxis;
    Vector4 up = state.startVector;
    Matrix4 frame;
    LookRotationMatrix(axis, up, &frame);
    state.startFrameEuler = Matrix4::ToEulerAngles(frame);
    state.startFrameEuler.w = 0.0f;
    state.startEuler = GetRotation(0, nullptr, Vector4(), 0);
    return second;
  }
  return nullptr;
}

// Sets the plane that DragStep meets with the ray: guidePoint lies on it and guideNormal is its
// normal. Modes without a case leave the guide as it was and still return kWidgetOk.
int32_t WidgetBase::UpdateDragPlane(uint16_t mode, ManipulationRecord* record) {
  if (parent_ == nullptr || screen_ == nullptr || record == nullptr) return kWidgetRefused;
  switch (mode) {
    case 0x110: {
      // The plane is parallel to the parent's x-y plane; of the grabbed point's rotated offset
      // only the depth g.z is used.
      Vector4 local = record->hit.framePoint + GetAlignOffset(0);
      local.w = 0.0f;
      const Vector4 g = Rotate(rotation_, local);
      const Matrix4 m = parent_->GetOriginWorldMatrix();
      record->guidePoint = m * Vector4(0.0f, 0.0f, g.z, 1.0f);
      record->guideNormal = m * Vector4(0.0f, 0.0f, 1.0f, 0.0f);
      break;
    }
    case 0x111:
      // A plane of constant world z through the grabbed point, whatever the parent's rotation.
      record->guidePoint = Vector4(0.0f, 0.0f, record->hit.worldPoint.z, 1.0f);
      record->guideNormal = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
      break;
    case 0x112: {
      CameraInterface* camera = GetScreenCamera();
      if (camera == nullptr) return kWidgetRefused;
      camera->EnsureMatrices();
      record->guidePoint = record->hit.worldPoint;
      // The plane faces along the camera's z axis, hence the need for a camera and for its
      // matrices to be current.
      record->guideNormal = camera->world_matrix_ * Vector4(0.0f, 0.0f, 1.0f, 0.0f);
      break;
    }
    default:
      break;
  }
  return kWidgetOk;
}

// Sets the line for DragStep: guidePoint on it, guideNormal along it. Modes 0x120 to 0x122 use the
// parent's x, y and z axes, 0x120 through the default; 0x123 to 0x125 use the world's.
int32_t WidgetBase::UpdateDragAxis(uint16_t mode, ManipulationRecord* record) {
  if (parent_ == nullptr || screen_ == nullptr || record == nullptr) return kWidgetRefused;
  Vector4 root_axis;
  Vector4 parent_axis(1.0f, 0.0f, 0.0f, 0.0f);
  bool root = false;
  switch (mode) {
    case 0x121: parent_axis = Vector4(0.0f, 1.0f, 0.0f, 0.0f); break;
    case 0x122: parent_axis = Vector4(0.0f, 0.0f, 1.0f, 0.0f); break;
    case 0x123: root_axis = Vector4(1.0f, 0.0f, 0.0f, 0.0f); root = true; break;
    case 0x124: root_axis = Vector4(0.0f, 1.0f, 0.0f, 0.0f); root = true; break;
    case 0x125: root_axis = Vector4(0.0f, 0.0f, 1.0f, 0.0f); root = true; break;
    default: break;
  }
  if (root) {
    record->guideNormal = root_axis;
    record->guidePoint = record->hit.worldPoint;
    return kWidgetOk;
  }
  // A parent axis is only rotated, while the point goes through the whole matrix, so the line
  // follows the parent when it moves.
  record->guideNormal = Rotate(parent_->GetWorldRotationRef(), parent_axis);
  record->guidePoint = parent_->GetOriginWorldMatrix() * Point(record->hit.parentPoint);
  return kWidgetOk;
}

// Moves the widget for one pointer move. It reads the guide set just before by UpdateDragPlane or
// UpdateDragAxis, and returns the result of ClampToLimits, which also receives out.
int32_t WidgetBase::DragStep(ManipulationRecord* record, Vector4* out) {
  if (record == nullptr || record->capture == nullptr || record->capture->touchRecord == nullptr ||
      screen_ == nullptr) {
    return kWidgetRefused;
  }
  TouchRay* ray = record->capture->touchRecord;
  if (!RefreshTouchRay(ray)) return kWidgetRefused;
  const uint16_t mode = one_pointer_mode_;
  Vector4 hit;
  if (mode >= 0x110 && mode <= 0x112) {
    HitRecord h;
    // A ray that does not meet the plane leaves the widget where it is.
    if (IntersectRay(ray->origin, ray->point, record->guidePoint, record->guideNormal, &h) < 0) {
      return kWidgetRefused;
    }
    hit = h.worldPoint;
  } else if (mode >= 0x120 && mode <= 0x125) {
    const Vector4 direction(ray->point.x - ray->origin.x, ray->point.y - ray->origin.y,
                            ray->point.z - ray->origin.z, 0.0f);
    (void)ClosestPointsOfLines(record->guidePoint, record->guideNormal, ray->point, direction,
                               &hit, nullptr);
  } else {
    return kWidgetRefused;
  }
  if (parent_ == nullptr) return kWidgetRefused;
  // The grabbed point stays under the pointer.
  EnsureMatrices();
  // The grabbed point lies at origin + R·framePoint, so the origin is found by subtracting: a hit
  // at x 5 with a frame point at x 1 and no rotation puts it at 4. The subtraction also spoils w,
  // which is set back to 1.
  Vector4 origin = hit - Rotate(world_rotation_, record->hit.framePoint);
  origin.w = 1.0f;
  Vector4 p = screen_->GetPlacedPosition(0, parent_, origin) - GetLayoutOffset(0);
  // Snapping comes before the limits, so that the grid cannot carry the position past them.
  SnapToGrid(snap_grid_, p);
  const int32_t result = ClampToLimits(one_pointer_limits_.get(), p, out);
  PageInterface* page = GetScreenPage();
  (void)ApplyPosition(p, kChangeTouchPosition,
                      page != nullptr && page->GetPageMode() == 2 ? 1 : 0);
  return result;
}

// Works from values fixed at the grab, the base in guideNormal and the size in the hit, so errors
// do not add up from move to move. A negative result of IntersectRay is returned and the size
// stays.
int32_t WidgetBase::ResizeStep(ManipulationRecord* record) {
  if (record == nullptr || record->capture == nullptr || record->capture->touchRecord == nullptr ||
      screen_ == nullptr) {
    return kWidgetRefused;
  }
  TouchRay* ray = record->capture->touchRecord;
  if (!RefreshTouchRay(ray)) return kWidgetRefused;
  EnsureMatrices();
  HitRecord h;
  const int32_t met = IntersectRay(ray->origin, ray->point, world_matrix_ * record->hit.framePoint,
                                   world_matrix_ * record->hit.faceNormal, &h);
  if (met < 0) return met;
  Vector4 g = h.framePoint + GetAlignOffset(0);
  g.w = h.framePoint.w;
  record->guidePoint = g;
  const Vector4 g0 = record->hit.framePoint + record->hit.alignOffset;
  Vector4 n = record->guideNormal;
  for (int axis = 0; axis < 3; ++axis) {
    const float f = AlignMode(axis) == 0 ? 2.0f : 1.0f;
    // When the pointer crosses to the other side of the centre, its share turns negative. Without
    // the sign the size would start to grow again.
    const float sigma = Axis(g0, axis) * Axis(g, axis) < 0.0f ? -1.0f : 1.0f;
    SetAxis(n, axis, Axis(record->guideNormal, axis) + f * sigma * std::fabs(Axis(g, axis)));
  }
  const Vector4& s = record->hit.size;
  Vector4 size;
  switch (one_pointer_mode_) {
    case 0x201: size = Vector4(n.x, s.y, s.z, 0.0f); break;
    case 0x202: size = Vector4(s.x, n.y, s.z, 0.0f); break;
    case 0x203: size = Vector4(s.x, s.y, n.z, 0.0f); break;
    case 0x204: size = Vector4(n.x, n.y, s.z, 0.0f); break;
    case 0x206: {
      float k = 0.0f;
      bool any = false;
      for (int axis = 0; axis < 3; ++axis) {
        // Uniform resize follows the axis that grew most. Axes of 0.01 or less count as ratio 0 to
        // avoid dividing by almost nothing: size (2, 1, 0) with n (3, 1.2, 0) gives ratios 1.5,
        // 1.2 and 0, hence (3, 1.5, 0).
        const float ratio = Axis(s, axis) > 0.01f ? Axis(n, axis) / Axis(s, axis) : 0.0f;
        // The first ratio is taken whatever its sign, so k is the true maximum even if all are
        // negative.
        if (!any || ratio > k) k = ratio;
        any = true;
      }
      size = Vector4(s.x * k, s.y * k, s.z * k, 0.0f);
      break;
    }
    default: size = n; break;
  }
  SnapToGrid(snap_grid_, size);
  const int32_t result = ClampToLimits(one_pointer_limits_.get(), size, nullptr);
  for (int axis = 0; axis < 3; ++axis) {
    // Axes with adjust mode 1 get their current size back. This comes last, so that neither grid
    // nor limits alter them.
    if (AdjustMode(axis) == 1) SetAxis(size, axis, Axis(size_, axis));
  }
  PageInterface* page = GetScreenPage();
  (void)ApplySize(size, kChangeTouchSize, page != nullptr && page->GetPageMode() == 2 ? 1 : 0);
  return result;
}

}  // namespace qel::widget
