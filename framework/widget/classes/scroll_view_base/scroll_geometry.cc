// ScrollViewBase: content bounds, viewport, scroll range, fit mask, axes,
// the clamp into the range and the overscroll stretch.
#include <cmath>

#include "framework/widget/base/camera_interface.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"

namespace qel::widget {
namespace {

// Compares all four components exactly, with no tolerance; a rectangle holding a NaN never equals
// even itself, so the setters below would relayout each time.
bool SameRect(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

// Snap points are scroll positions, which have the opposite sign to content positions, hence the
// negation. Point (0, 300) seen from content position (0, -280) gives position (0, -300), delta
// (0, 20) and moveAxes kAxisY.
SnapResult SnapResult::Make(const Vector2& point, const Vector2& current, int32_t id) {
  SnapResult r;
  r.position = -point;
  r.delta = current - r.position;
  r.moveAxes = (r.position.x != current.x ? kAxisX : 0u) | (r.position.y != current.y ? kAxisY : 0u);
  r.snapId = id;
  return r;
}

void ScrollViewBase::UpdateContentBounds() {
  effective_insets_ = insets_;
  if (avoid_obscured_area_ != 0 && screen_ != nullptr) {
    CameraInterface* camera = GetScreenCamera();
    const float camera_y = camera != nullptr ? camera->GetPosition(0).y : 0.0f;
    const Vector4& screen_size = screen_->GetSize(0);
    // The rectangle is built from its centre and size. With a screen 600 high, a panel of 200 and
    // the camera at 0, the centre is 84 and the height 368, so it spans -100 (the panel's top
    // edge) to 268 (32 below the screen's top).
    const Rect area(0.0f, camera_y + obscured_height_ * 0.5f - 16.0f, screen_size.x,
                    screen_size.y - obscured_height_ - 32.0f);
    const Rect view = GetScreenRect();
    const float area_top = area.GetMaxY();
    const float area_bottom = area.GetMinY();
    const float t = view.GetMaxY() - area_top;
    // The covered part replaces the configured inset only when it is larger; the two are not added
    // together.
    if (t > 0.0f && t > effective_insets_.y) effective_insets_.y = t;
    const float b = area_bottom - view.GetMinY();
    if (b > 0.0f && b > effective_insets_.w) effective_insets_.w = b;
  }
  // Insets count outwards, and y points up, so left and bottom are negated to let one addition
  // push all four edges out.
  signed_insets_ = Vector4(-effective_insets_.x, effective_insets_.y, effective_insets_.z,
                           -effective_insets_.w);
  content_bounds_ = view_box_ + signed_insets_;
  content_size_ = Vector2(content_bounds_.z - content_bounds_.x,
                          content_bounds_.y - content_bounds_.w);
  // Moving the content by the negated midpoint of its bounds puts that midpoint on the viewport's
  // centre, which is the origin.
  centred_position_ = Vector2(-(content_bounds_.x + content_bounds_.z) * 0.5f,
                              -(content_bounds_.y + content_bounds_.w) * 0.5f);
}

void ScrollViewBase::UpdateViewport() {
  const float w = viewport_size_.x;
  const float h = viewport_size_.y;
  viewport_rect_ = Vector4(-w * 0.5f, h * 0.5f, w * 0.5f, -h * 0.5f);
  fit_mask_ = 0;
  const Vector4& b = content_bounds_;
  // Each component is the content position at which that content edge meets the same viewport
  // edge. For a viewport 400 wide and content from -200 to 800, x is 0 and z is -600, so the
  // content may move between -600 and 0.
  scroll_range_ = Vector4(-b.x - w * 0.5f, h * 0.5f - b.y, w * 0.5f - b.z, -b.w - h * 0.5f);
  // The test is strict: content exactly as large as the view does not count as fitting, but both
  // ends of its range then coincide. For a fitting axis only the left or top component is replaced
  // by the centred position.
  if (size_.x > content_size_.x) {
    fit_mask_ |= kAxisX;
    scroll_range_.x = centred_position_.x;
  }
  if (size_.y > content_size_.y) {
    fit_mask_ |= kAxisY;
    scroll_range_.y = centred_position_.y;
  }
}

// The viewport must take the new size first, since the fit mask, the range and the scroll axes
// derive from it. Settle follows once these are current, and the bar values are refreshed after
// it.
void ScrollViewBase::ResizeDrawObjs() {
  WidgetBase::ResizeDrawObjs();
  if (content_parent_ != nullptr) (void)content_parent_->SetSize(size_);
  viewport_size_ = Vector2(size_.x, size_.y);
  UpdateViewport();
  UpdateScrollAxes();
  UpdateBarLayout();
  Settle(-1);
  UpdateBarValues();
}

// An axis named in default_dir_ stays scrollable even when the content fits; overflow_axes_ tells
// only where the content is really larger than the viewport.
void ScrollViewBase::UpdateScrollAxes() {
  uint32_t overflow = 0;
  if (content_size_.x > viewport_size_.x) overflow |= kAxisX;
  if (content_size_.y > viewport_size_.y) overflow |= kAxisY;
  overflow_axes_ = overflow;
  scroll_axes_ = default_dir_ | overflow;
}

// Bounds come before the viewport, because UpdateViewport reads the content bounds, size and
// centred position. Nothing here settles the content, so a position outside the new range stays
// until something else moves it.
void ScrollViewBase::RelayoutGeometry() {
  UpdateContentBounds();
  UpdateViewport();
  UpdateScrollAxes();
  UpdateBarLayout();
  UpdateBarValues();
}

void ScrollViewBase::SetViewBox(const Vector4& box) {
  if (SameRect(box, view_box_)) return;
  view_box_ = box;
  view_box_size_ = Vector2(box.z - box.x, box.y - box.w);
  RelayoutGeometry();
}

void ScrollViewBase::SetInsets(const Vector4& insets) {
  if (SameRect(insets, insets_)) return;
  insets_ = insets;
  RelayoutGeometry();
}

// With centre_when_fits false, an axis on which the content fits keeps the given coordinate
// instead of going to the centre. The view itself is not changed.
ClampResult ScrollViewBase::ClampPosition(const Vector2& p, bool centre_when_fits) const {
  ClampResult r;
  if (fit_mask_ == kAxesBoth) {
    if (!centre_when_fits) {
      r.position = p;
      return r;
    }
    r.position = centred_position_;
  } else {
    // Signed distance of each content edge from its viewport edge once the content sits at p. With
    // the viewport 400 wide and content from -200 to 800, p.x = 30 gives e.x = 30, a gap on the
    // left, so x becomes 0 and delta.x 30; p.x = -650 gives e.z = -50, so x becomes -600.
    const Vector4 e(content_bounds_.x + p.x - viewport_rect_.x,
                    content_bounds_.y + p.y - viewport_rect_.y,
                    content_bounds_.z + p.x - viewport_rect_.z,
                    content_bounds_.w + p.y - viewport_rect_.w);
    float x = p.x;
    if ((fit_mask_ & kAxisX) != 0) {
      x = centre_when_fits ? centred_position_.x : p.x;
    } else if (e.x > 0.0f) {
      x = scroll_range_.x;
    } else if (e.z < 0.0f) {
      x = scroll_range_.z;
    }
    float y = p.y;
    if ((fit_mask_ & kAxisY) != 0) {
      y = centre_when_fits ? centred_position_.y : p.y;
    } else if (e.w > 0.0f) {
      y = scroll_range_.w;
    } else if (e.y < 0.0f) {
      y = scroll_range_.y;
    }
    r.position = Vector2(x, y);
  }
  r.delta = p - r.position;
  r.moveAxes = (r.position.x != p.x ? kAxisX : 0u) | (r.position.y != p.y ? kAxisY : 0u);
  return r;
}

ScrollViewBase* ScrollViewBase::ParentScrollView() {
  for (WidgetBase* a = parent_; a != nullptr; a = a->parent_) {
    if (IsScrollView(a)) return static_cast<ScrollViewBase*>(a);
  }
  return nullptr;
}

// Collects the axes of the whole ancestor chain, not just of the nearest scroll view, and stops as
// soon as both are found.
uint32_t ScrollViewBase::GetAncestorScrollAxes() {
  uint32_t axes = 0;
  for (WidgetBase* a = parent_; a != nullptr && axes != kAxesBoth; a = a->parent_) {
    if (IsScrollView(a)) axes |= static_cast<ScrollViewBase*>(a)->scroll_axes_;
  }
  return axes;
}

void ScrollViewBase::ComputeOverscrollStretch(Vector4* offset, Vector4* scale) {
  // How much a pull of one unit stretches the content, per axis.
  static const Vector2 k(0.00024436935f, 0.00045974576f);
  Vector4 out_offset(0.0f, 0.0f, 0.0f, 0.0f);
  Vector4 out_scale(1.0f, 1.0f, 1.0f, 0.0f);
  const Vector2 c = ContentPosition();
  const Vector2 o = ClampPosition(c).delta;
  if (o.x != 0.0f || o.y != 0.0f) {
    const Vector2 s(1.0f + std::fabs(o.x) * k.x, 1.0f + std::fabs(o.y) * k.y);
    // Only the view box is scaled; the insets keep their width however far the content is pulled.
    const Vector4 scaled(signed_insets_.x + view_box_.x * s.x, signed_insets_.y + view_box_.y * s.y,
                         signed_insets_.z + view_box_.z * s.x, signed_insets_.w + view_box_.w * s.y);
    const Vector4 visible = viewport_rect_ - Vector4(c.x, c.y, c.x, c.y);
    // The offset pins the stretched content's edge to the viewport edge it was pulled away from.
    // Without insets, a left edge at -200 and a content x of 30 give visible.x = -230 and scaled.x
    // of about -201.5, so the offset is about -28.5.
    if (o.x > 0.0f) out_offset.x = visible.x - scaled.x;
    if (o.x < 0.0f) out_offset.x = visible.z - scaled.z;
    if (o.y > 0.0f) out_offset.y = visible.w - scaled.w;
    if (o.y < 0.0f) out_offset.y = visible.y - scaled.y;
    out_scale = Vector4(s.x, s.y, 1.0f, 0.0f);
  }
  if (offset != nullptr) *offset = out_offset;
  if (scale != nullptr) *scale = out_scale;
}

}  // namespace qel::widget
