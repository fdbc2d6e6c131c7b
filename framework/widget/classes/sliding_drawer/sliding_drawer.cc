/*
 * Lets a small content be dragged about inside a larger widget by replacing the measuring and
 * settling steps of the scroll view. A full UpdateLayout measures the children and places the
 * touch area, UpdateScrollAxes derives the moving axes and the free range, and ClampContent pulls
 * the content container back into that range. OnFrame records the container's movement in
 * last_movement_, which Settle reads to hold off while the content travels. When the content
 * stops, OnFrame raises a request bit in the layouter function, and a panel touch that finds it
 * set clamps at once.
 */
#include "framework/widget/classes/sliding_drawer/sliding_drawer.h"

#include <algorithm>
#include <cmath>

#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/function_holders.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint8_t kRelayoutRequest = 0x1;
// Touches are taken over the area itself, the content's box.
constexpr uint8_t kHitAreaExtent = 3;
// In units per frame. The tests use >=, so a movement of exactly 1 counts as travelling.
constexpr float kTravelling = 1.0f;

const WidgetClassDescription kSlidingDrawerClass{
    kSlidingDrawerTypeName,
    &ScrollViewBase::Description(),
    &CreateWidgetOf<SlidingDrawer>,
    {&CreateRecordOf<SlidingDrawerBaseResource>, nullptr, &CreateRecordOf<StyleSlidingDrawer>,
     nullptr, &CreateRecordOf<SoundScrollViewBase>}};

float Length2(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Length4(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w); }

}  // namespace

const WidgetClassDescription& SlidingDrawer::Description() { return kSlidingDrawerClass; }

SlidingDrawer::SlidingDrawer(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  SetVerticalBar(nullptr);
  SetHorizontalBar(nullptr);
}

bool SlidingDrawer::RelayoutPending() const {
  return layouter_function_ != nullptr && (layouter_function_->state[0] & kRelayoutRequest) != 0;
}

int32_t SlidingDrawer::OnPanelTouch(WidgetEvent* event) {
  const int32_t result = ScrollViewBase::OnPanelTouch(event);
  if (RelayoutPending()) ClampContent();
  return result;
}

void SlidingDrawer::OnFrame() {
  ScrollViewBase::OnFrame();
  // Without a container the previous position stands in, which makes the difference zero and reads
  // as standing still.
  const Vector4 current =
      content_parent_ != nullptr ? content_parent_->GetPosition(0) : previous_position_;
  const Vector4 d = current - previous_position_;
  previous_position_ = current;
  const bool still = d.x == 0.0f && d.y == 0.0f && d.z == 0.0f && d.w == 0.0f;
  // Raised on the first still frame after a real movement. If the last frame moved 4 units and
  // this one 0, the bit is set; last_movement_ then becomes 0, so the next still frame does not
  // set it again.
  if (still && Length4(last_movement_) >= kTravelling && layouter_function_ != nullptr) {
    layouter_function_->state[0] |= kRelayoutRequest;
  }
  last_movement_ = d;
}

uint32_t SlidingDrawer::AddSnapPoint(const Vector2& point) {
  for (const SnapPoint& s : snap_points_) {
    // The comparison is exact, so points that differ by the smallest fraction are both kept.
    if (s.point.x == point.x && s.point.y == point.y) {
      return static_cast<uint32_t>(kWidgetClassOutOfRange);
    }
  }
  return ScrollViewBase::AddSnapPoint(point);
}

int32_t SlidingDrawer::UpdateLayout(bool full) {
  if (full) {
    // The box is measured before the hit area is placed, because the hit area is worked out from
    // the content's bounds and size.
    ComputeViewBox();
    PlaceHitArea();
  }
  return ScrollViewBase::UpdateLayout(full);
}

int32_t SlidingDrawer::UpdateLayoutAndNotify(bool full) {
  if (full) PlaceHitArea();
  return ScrollViewBase::UpdateLayoutAndNotify(full);
}

void SlidingDrawer::PlaceHitArea() {
  // Bounds are left, top, right, bottom with y upwards, so the centre lies half a width right of x
  // and half a height below y. With left -50, top 30, size 100 by 60 and the container at (20,
  // 10), the centre is (20, 10).
  const Vector4& b = content_bounds_;
  const float w = content_size_.x;
  const float h = content_size_.y;
  const Vector4 c = content_parent_ != nullptr ? content_parent_->GetPlacedPosition(0) : Vector4();
  (void)SetHitArea(kHitAreaExtent, Vector4(w, h, 1.0f, 1.0f),
                   Vector4(b.x + w * 0.5f + c.x, b.y - h * 0.5f + c.y, 0.0f, 0.0f));
}

void SlidingDrawer::ComputeViewBox() {
  if (content_parent_ == nullptr) return;
  // The origin is always inside.
  float min_x = 0.0f;
  float min_y = 0.0f;
  float max_x = 0.0f;
  float max_y = 0.0f;
  for (WidgetBase* child = content_parent_->first_child_; child != nullptr;
       child = child->next_sibling_) {
    // A child on its way out no longer counts, so the box can shrink before the child is gone.
    if (child->IsBeingDeleted()) continue;
    const Vector4 p = child->GetPlacedPosition(1);
    const Vector4& s = child->GetSize(1);
    // Heights are gathered with y downwards and turned back when the box is set. A single child at
    // (30, -20) of size 40 by 20 spans 10 to 50 across and 10 to 30 down; with the origin included
    // the box is (0, 0, 50, -30).
    const float y = -p.y;
    min_x = std::min(min_x, p.x - s.x * 0.5f);
    min_y = std::min(min_y, y - s.y * 0.5f);
    max_x = std::max(max_x, p.x + s.x * 0.5f);
    max_y = std::max(max_y, y + s.y * 0.5f);
  }
  SetViewBox(Vector4(min_x, -min_y, max_x, -max_y));
}

void SlidingDrawer::UpdateScrollAxes() {
  const float w = size_.x;
  const float h = size_.y;
  uint32_t axes = 0;
  // The drawer must be strictly larger: content of equal size does not move on that axis.
  if ((direction_flags_ & kDrawerMovesX) != 0 && w > content_size_.x) axes |= kDrawerMovesX;
  if ((direction_flags_ & kDrawerMovesY) != 0 && h > content_size_.y) axes |= kDrawerMovesY;
  scroll_axes_ = axes;
  overflow_axes_ = 0;
  const Vector4& b = content_bounds_;
  // Holds lowest x, highest y, highest x, lowest y for the container's place. A drawer 400 wide
  // with content bounds from -50 to 50 lets x run from -150 to 150.
  free_range_ = Vector4(-w * 0.5f - b.x, h * 0.5f - b.y, w * 0.5f - b.z, -h * 0.5f - b.w);
}

void SlidingDrawer::ClampContent() {
  if (content_parent_ == nullptr || content_parent_->preparing_count_ > 0) return;
  const Vector4& r = free_range_;
  // Content larger than the drawer on one axis gives an empty range, and then neither axis is
  // clamped. Bounds from -250 to 250 in a width of 400 give a lowest x of 50 and a highest of -50.
  if (r.x > r.z || r.y < r.w) return;
  Vector4 p = content_parent_->GetPosition(0);
  const Vector4 before = p;
  if (p.x > r.z) p.x = r.z;
  if (p.x < r.x) p.x = r.x;
  if (p.y > r.y) p.y = r.y;
  if (p.y < r.w) p.y = r.w;
  // Content already in range returns here, so a running position animation goes on. Otherwise the
  // animation is finished first, and the clamped place is set after it.
  if (p.x == before.x && p.y == before.y) return;
  (void)content_parent_->FinishAnimation(kKeyPosition);
  (void)content_parent_->SetPosition(p);
  // Settle tests this right after clamping; with the movement cleared it goes on to the base in
  // the same call.
  last_movement_ = Vector4();
}

void SlidingDrawer::Settle(int32_t snap_id) {
  ClampContent();
  if (Length2(last_movement_) >= kTravelling) return;
  ScrollViewBase::Settle(snap_id);
}

void SlidingDrawer::FindSnapPosition(SnapResult* result, const Vector2& position,
                                     int32_t snap_id) {
  if (result == nullptr) return;
  if (!snap_points_.empty()) {
    ScrollViewBase::FindSnapPosition(result, position, snap_id);
    return;
  }
  Vector2 offset;
  if (!(content_size_.x > size_.x) && !(content_size_.y > size_.y) && content_parent_ != nullptr) {
    const Vector4& b = content_bounds_;
    const Vector4& c = content_parent_->size_;
    // Each value compares a content edge with the container's own edge. With container width 200,
    // bounds -50 to 50 and position -80, the left value is -50 + 100 - 80 = -30, so the content
    // sticks out 30 to the left.
    const float xl = b.x + c.x * 0.5f + position.x;
    const float xr = b.z - c.x * 0.5f + position.x;
    const float yt = b.y - c.y * 0.5f + position.y;
    const float yb = b.w + c.y * 0.5f + position.y;
    offset.x = xl < 0.0f ? xl : xr > 0.0f ? xr : 0.0f;
    offset.y = yt > 0.0f ? yt : yb < 0.0f ? yb : 0.0f;
  }
  // The record holds how far the content sticks out and asks for no move:
  // the scroll core neither glides nor settles it back, ClampContent puts
  // it into range once it is at rest (and not while a child prepares).
  result->position = offset;
  result->delta = Vector2();
  result->moveAxes = 0;
  result->snapId = -1;
}

}  // namespace qel::widget
