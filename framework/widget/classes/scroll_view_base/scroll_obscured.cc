// ScrollViewBase: keeping edited content clear of a panel (the on-screen
// keyboard) that covers the bottom of the screen.
#include <memory>

#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/text_box_flag_hook.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

// The band at the top of the screen the area leaves out, in screen units.
constexpr float kTopBand = 32.0f;
constexpr uint32_t kIntoViewCurve = 4;

}  // namespace

// Settle comes last because it needs the new range: when the panel goes away the range shrinks,
// and the content may lie outside it.
void ScrollViewBase::RelayoutForObscuredArea() {
  UpdateContentBounds();
  UpdateViewport();
  UpdateScrollAxes();
  UpdateBarLayout();
  UpdateBarValues();
  Settle(-1);
}

// Leaves a mark for OnFrame, which repeats the layout when the camera has come to rest. Without a
// camera nothing is pending.
void ScrollViewBase::NoteCameraMoving() {
  CameraInterface* camera = GetScreenCamera();
  obscured_pending_ = camera != nullptr && camera->FindAnimation(kKeyPosition) != nullptr ? 1 : 0;
}

void ScrollViewBase::SetContentOption(bool on) {
  const uint8_t value = on ? 1 : 0;
  if (value != avoid_obscured_area_) {
    avoid_obscured_area_ = value;
    RelayoutForObscuredArea();
  }
  // Checked even when the option was already on, since the camera may have started moving since
  // then.
  if (on) NoteCameraMoving();
}

void ScrollViewBase::SetContentMetric(const Rect& rectangle) {
  // Only the height matters here; a panel that merely moves or changes width causes no relayout.
  if (rectangle.GetHeight() == obscured_height_) return;
  obscured_height_ = rectangle.GetHeight();
  RelayoutForObscuredArea();
}

int32_t ScrollViewBase::OnObscuringShown(WidgetEvent* event) {
  if (event == nullptr || edit_auto_transition_mode_ == 0) return 0;
  SetContentOption(true);
  // With a height of zero there is no known panel to avoid yet, so the scroll is left to a later
  // change event.
  if (obscured_height_ != 0.0f && event->target != nullptr) {
    ScrollRectIntoUnobscuredArea(event->target->GetScreenRect(), nullptr);
  }
  return 1;
}

int32_t ScrollViewBase::OnObscuringHidden(WidgetEvent* event) {
  if (event == nullptr || edit_auto_transition_mode_ == 0) return 0;
  if (avoid_obscured_area_ != 0) {
    // The height is kept, so the next time the panel is shown its last size can be used at once.
    avoid_obscured_area_ = 0;
    RelayoutForObscuredArea();
  }
  return 1;
}

int32_t ScrollViewBase::OnObscuringChanged(WidgetEvent* event) {
  if (event == nullptr || edit_auto_transition_mode_ == 0) return 0;
  WidgetBase* source = event->target;
  const uint32_t code = event->Code();
  if (code == 0x2006 || code == 0x2007) {
    // The parameters pass through a signed type so that negative coordinates survive: 0xFFFFFFF6
    // becomes -10.
    const Rect area(static_cast<float>(static_cast<int32_t>(event->param[0])),
                    static_cast<float>(static_cast<int32_t>(event->param[1])),
                    static_cast<float>(static_cast<int32_t>(event->param[2])),
                    static_cast<float>(static_cast<int32_t>(event->param[3])));
    SetContentMetric(area);
    NoteCameraMoving();
    if (source != nullptr && !IsFlaggedTextBox(source)) {
      std::unique_ptr<Timer> timer = NewWidgetTimer(snap_anim_time_, kIntoViewCurve);
      ScrollRectIntoUnobscuredArea(source->GetScreenRect(), std::move(timer));
    }
  } else if (code == 0x2008 && source != nullptr) {
    ScrollRectIntoUnobscuredArea(source->GetScreenRect(), nullptr);
  }
  // Reached for other codes and for a null source too, so each event that passes the first test is
  // consumed.
  event->MarkConsumed();
  return 1;
}

void ScrollViewBase::ScrollRectIntoUnobscuredArea(const Rect& target,
                                                  std::unique_ptr<Timer> timer) {
  if (avoid_obscured_area_ == 0 || screen_ == nullptr) return;
  const Vector4& screen_size = screen_->GetSize(0);
  CameraInterface* camera = GetScreenCamera();
  const float cy = camera != nullptr ? camera->GetPosition(0).y : 0.0f;
  const Rect area(0.0f, cy + obscured_height_ * 0.5f - kTopBand * 0.5f, screen_size.x,
                  screen_size.y - obscured_height_ - kTopBand);
  const Rect vis = Rect::Intersection(area, GetScreenRect());
  float dy = 0.0f;
  // A target that fits is moved just far enough to be seen whole. With a visible span of -100 to
  // 268 and a target from -150 to -110, dy is -50; the content then rises by 50 and the target's
  // bottom lands on -100.
  if (vis.GetHeight() > target.GetHeight()) {
    if (vis.GetMinY() > target.GetMinY()) dy = target.GetMinY() - vis.GetMinY();
    if (vis.GetMaxY() < target.GetMaxY()) dy = target.GetMaxY() - vis.GetMaxY();
  } else {
    // A target at least as tall as the visible span moves only to close a gap. With the same span
    // and a target from -300 to 200, dy is -68, which brings its top up to 268.
    if (vis.GetMinY() < target.GetMinY()) dy = target.GetMinY() - vis.GetMinY();
    if (vis.GetMaxY() > target.GetMaxY()) dy = target.GetMaxY() - vis.GetMaxY();
  }
  // Called even when dy is 0, so a drag or glide in progress ends in either case.
  ScrollTo(GetScrollPositionRaw() + Vector2(0.0f, dy), std::move(timer), 1, 1);
}

}  // namespace qel::widget
