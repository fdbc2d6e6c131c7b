/*
 * Computes the view box and the per-child snap points that the scroll view base works with. A full
 * layout, a matching gesture event or a changed limit leads to UpdateViewBox, which merges the
 * manual box with the children's bounds and passes the result to SetViewBox. child_snap_ids_ links
 * each child to its snap point's id, so the point can be moved or removed with the child.
 */
#include "framework/widget/classes/scroll_view/scroll_view.h"

#include <algorithm>

#include "framework/widget/classes/scroll_view/scroll_view_records.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

// Layout-exempt: a child made with creation-flag bit 1, which the layouters
// leave alone; it neither counts towards the box nor gets an automatic snap
// point when added.
bool IsLayoutExempt(const WidgetBase* child) { return (child->state_flags1_ & 0x02) != 0; }

// The notification bits that make a child's moves reach the container.
constexpr uint16_t kContentNotifyBits = 0x300;

const WidgetClassDescription kScrollViewClass{
    kScrollViewTypeName,
    &ScrollViewBase::Description(),
    &CreateWidgetOf<ScrollView>,
    {&CreateRecordOf<ScrollViewBaseResource>, nullptr, &CreateRecordOf<StyleScrollView>, nullptr,
     nullptr}};

}  // namespace

const WidgetClassDescription& ScrollView::Description() { return kScrollViewClass; }

ScrollView::ScrollView(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {}

ScrollView::~ScrollView() { child_snap_ids_.clear(); }

int32_t ScrollView::OnGesture(WidgetEvent* event) {
  // Bits 8 to 15 must hold 22 and bits 20 to 23 must be zero: 0x1600 passes, 0x101600 does not.
  // The box is refreshed before the base handles the event.
  if (event != nullptr && ((event->data >> 20) & 0xF) == 0 && ((event->data >> 8) & 0xFF) == 22) {
    UpdateViewBox();
  }
  return ScrollViewBase::OnGesture(event);
}

int32_t ScrollView::UpdateLayout(bool full) {
  if (full) {
    UpdateViewBox();
    UpdateChildSnapPoints();
  }
  return ScrollViewBase::UpdateLayout(full);
}

void ScrollView::UpdateViewBox() {
  // The box is stored as (left, top, right, bottom) with y pointing up, so the low corner is (x,
  // w) and the high corner (z, y).
  const Vector4& m = manual_view_box_;
  Vector2 lo(m.x, m.w);
  Vector2 hi(m.z, m.y);
  bool found = true;
  // A manual box with neither width nor height counts as not given. The bounds then start
  // inverted, so that the first child's edges replace them.
  if (m.z - m.x == 0.0f && m.y - m.w == 0.0f) {
    lo = Vector2(kScrollViewMaxSize, kScrollViewMaxSize);
    hi = Vector2(-kScrollViewMaxSize, -kScrollViewMaxSize);
    found = false;
  }
  if (auto_bound_ != 0 && content_parent_ != nullptr) {
    for (WidgetBase* c = content_parent_->first_child_; c != nullptr; c = c->next_sibling_) {
      if (c->preparing_count_ > 0 || IsExcludedFromBounds(c) || IsLayoutExempt(c)) continue;
      const Vector4 p = c->GetPlacedPosition(0);
      const Vector4& s = c->GetSize(0);
      // A child's position is its centre: x = 10 with width 4 covers 8 to 12.
      lo = Vector2(std::min(lo.x, p.x - s.x * 0.5f), std::min(lo.y, p.y - s.y * 0.5f));
      hi = Vector2(std::max(hi.x, p.x + s.x * 0.5f), std::max(hi.y, p.y + s.y * 0.5f));
      found = true;
    }
  }
  // With neither a manual box nor a counted child, the inverted start values must not reach the
  // steps below, so the box becomes a point at the origin.
  if (!found) lo = hi = Vector2();
  // A box that is too small grows equally on both sides: width 60 with a minimum of 100 gains 20
  // left and 20 right, so its centre stays put.
  const Vector2 slack(std::max(0.0f, min_view_size_.x - (hi.x - lo.x)) * 0.5f,
                      std::max(0.0f, min_view_size_.y - (hi.y - lo.y)) * 0.5f);
  lo -= slack;
  hi += slack;
  // Measured after the growth, so the maximum wins if the two limits conflict. A width of 1200
  // with a maximum of 1000 loses 100 on each side.
  const Vector2 excess(std::max(0.0f, (hi.x - lo.x) - max_view_size_.x) * 0.5f,
                       std::max(0.0f, (hi.y - lo.y) - max_view_size_.y) * 0.5f);
  lo += excess;
  hi -= excess;
  SetViewBox(Vector4(lo.x, hi.y, hi.x, lo.y));
}

void ScrollView::UpdateChildSnapPoints() {
  for (const auto& [child, id] : child_snap_ids_) {
    const Vector2 q = GetSnapPointById(static_cast<int32_t>(id));
    const Vector4 p = child->GetPlacedPosition(0);
    // Only points whose child has moved are written, and they keep their id.
    if (p.x != q.x || p.y != q.y) SetSnapPoint(static_cast<int32_t>(id), Vector2(p.x, p.y));
  }
}

void ScrollView::OnContentChildAdded(WidgetBase* child) {
  if (child == nullptr) return;
  // Set with auto snap off as well, since the view box also depends on where the children are.
  child->relayout_filter_ |= kContentNotifyBits;
  if (auto_snap_ != 0 && !IsLayoutExempt(child)) AddChildSnapPoint(child);
}

void ScrollView::OnContentChildRemoved(WidgetBase* child) { RemoveChildSnapPoint(child); }

void ScrollView::AddChildSnapPoint(WidgetBase* child) {
  if (child == nullptr || child->parent_ != content_parent_) return;
  // One point per child: a second AddSnapPoint would overwrite the stored id, and the first point
  // could no longer be removed.
  if (child_snap_ids_.count(child) != 0) return;
  const Vector4 p = child->GetPlacedPosition(0);
  child_snap_ids_[child] = AddSnapPoint(Vector2(p.x, p.y));
}

void ScrollView::RemoveChildSnapPoint(WidgetBase* child) {
  auto it = child_snap_ids_.find(child);
  if (it == child_snap_ids_.end()) return;
  // The id is copied out first because erasing invalidates the iterator.
  const auto id = static_cast<int32_t>(it->second);
  child_snap_ids_.erase(it);
  RemoveSnapPoint(id);
}

void ScrollView::SetAutoSnap(uint8_t on) {
  const uint8_t value = on != 0 ? 1 : 0;
  if (value == auto_snap_) return;
  if (content_parent_ != nullptr) {
    for (WidgetBase* c = content_parent_->first_child_; c != nullptr;) {
      WidgetBase* next = c->next_sibling_;
      if (value != 0) {
        AddChildSnapPoint(c);
      } else {
        RemoveChildSnapPoint(c);
      }
      c = next;
    }
  }
  // Without a content container only the setting changes; children added later get their points
  // through OnContentChildAdded.
  auto_snap_ = value;
}

void ScrollView::SetMinViewSize(const Vector2& v) {
  if (v.x == min_view_size_.x && v.y == min_view_size_.y) return;
  min_view_size_ = v;
  UpdateViewBox();
}

void ScrollView::SetMaxViewSize(const Vector2& v) {
  if (v.x == max_view_size_.x && v.y == max_view_size_.y) return;
  max_view_size_ = v;
  UpdateViewBox();
}

void ScrollView::SetManualViewBox(const Vector4& b) {
  const Vector4& m = manual_view_box_;
  if (b.x == m.x && b.y == m.y && b.z == m.z && b.w == m.w) return;
  // Raises top to bottom and right to left where they are reversed. (10, 0, 5, 20) becomes (10,
  // 20, 10, 20), which has no size and so counts as no manual box.
  manual_view_box_ = Vector4(b.x, std::max(b.y, b.w), std::max(b.x, b.z), b.w);
  UpdateViewBox();
}

void ScrollView::SetAutoBound(uint8_t on) {
  const uint8_t value = on != 0 ? 1 : 0;
  if (value == auto_bound_) return;
  auto_bound_ = value;
  UpdateViewBox();
}

}  // namespace qel::widget
