// ScrollViewBase: construction, teardown, event routing, snap points and
// the small setters. Geometry, motion, settling, bars, touch, rear-panel
// and obscured-area handling live in their own files.
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"

#include <cmath>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"
#include "framework/widget/classes/scroll_view_base/deferred_layout_call.h"
#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_bar_presenter.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/scroll_view_registry.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// The categories a scroll view accepts on top of its base's: pad, panel
// touch, gesture, focus, state, display mode and custom events.
constexpr uint32_t kScrollViewCategories = 0x74D0;
// The content container's layout-notification bits that make its
// position and size changes reach the view.
constexpr uint16_t kContentNotifyBits = 0x300;

// The event's data holds the pointer in its low byte, the gesture code above it and the panel in
// bits 20 to 23, with 0 for the front. 0x00100A03 is panel 1, gesture 10 and pointer 3, which
// OnGesture sends to OnRearFlick.
uint32_t Panel(const WidgetEvent* e) { return (e->data >> 20) & 0xF; }
uint32_t GestureCode(const WidgetEvent* e) { return (e->data >> 8) & 0xFF; }

// Marks the event consumed when the slot handled it.
int32_t Handled(WidgetEvent* event, int32_t result) {
  if (result != 0 && event != nullptr) event->MarkConsumed();
  return result;
}

}  // namespace

bool IsScrollView(WidgetBase* w) {
  return w != nullptr && w->IsKindOf(ScrollViewBase::StaticTypeName()) != 0;
}

namespace {

const WidgetClassDescription kScrollViewBaseClass{
    kScrollViewBaseTypeName,
    nullptr,
    &CreateWidgetOf<ScrollViewBase>,
    {&CreateRecordOf<ScrollViewBaseBaseResource>, nullptr, &CreateRecordOf<StyleScrollViewBase>,
     nullptr, &CreateRecordOf<SoundScrollViewBase>}};

}  // namespace

const WidgetClassDescription& ScrollViewBase::Description() { return kScrollViewBaseClass; }

ScrollViewBase::ScrollViewBase(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // Seeded here so that OnMatrixHandOver does not take the starting rotation for a change.
  last_rotation_ = rotation_;
  // Tested before the mask gains the scroll view's categories, which include focus; afterwards the
  // test could not succeed and SetFocusable would be skipped.
  if ((accepted_mask_ & kEventFocus) == 0) SetFocusable(1);
  accepted_mask_ |= kScrollViewCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 0;
  state_flags1_ |= kFlag1TouchClip;
  if (auto made = MakeGlobal<DeferredLayoutCall>(this, DeferredLayout::kContentAndBars)) {
    layouter_function_ = made.Take();
  }
  // The default flags of -1 are negative and so get the plane, as does a value with bit 0 set;
  // flags of 2 give a view without one.
  if (creation_flags < 0 || (creation_flags & 0x1) != 0) {
    (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPlaneRenderState), 0);
  }
  if (GlobalPtr<ScrollViewParent> made = MakeGlobal<ScrollViewParent>(this, 0x3)) {
    content_parent_ = made.Detach();
  }
  // Without room for its content parent the view is not whole: its creator
  // deletes it again, and nothing below has been linked anywhere.
  if (content_parent_ == nullptr) return;
  content_parent_->accepted_mask_ |= kEventPanelTouch;
  content_parent_->relayout_filter_ |= kContentNotifyBits;
  if (auto made = MakeGlobal<DeferredLayoutCall>(this, DeferredLayout::kContent)) {
    content_parent_->layouter_function_ = made.Take();
  }
  SetVerticalBar(CreateDefaultBar(0));
  SetHorizontalBar(CreateDefaultBar(1));
  GlobalPtr<ScrollBarPresenter> presenter = MakeGlobal<ScrollBarPresenter>();
  SetBarPresenter(presenter ? presenter.Take() : nullptr);
  // The scroll-view supplier of the text and web views registers through
  // the registry's factory; without one nothing is registered.
  (void)ScrollViewRegistry::Get().Register(this);
  ScrollDragTracker::Get().AddView(this);
  SetStretchEnabled(true);
}

ScrollViewBase::~ScrollViewBase() {
  // A view deleted without Destroy must not stay in the shared lists.
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  tracker.RemoveLiveView(this);
  tracker.RemoveView(this);
  ScrollViewRegistry::Get().Unregister(this);
  // The container goes with the widget tree after this body, and with it
  // any scroll animation still queued there: none may call back.
  for (ScrollAnimation* animation : live_animations_) animation->view = nullptr;
  live_animations_.clear();
  scroll_animation_ = nullptr;
  bar_presenter_.reset();
  stretch_hook_.reset();
  snap_points_.clear();
}

// Detaches the view from the shared lists and its animations before the base tears it down, and
// returns at once while a delete countdown runs. The destructor repeats the detaching for a view
// deleted directly.
void ScrollViewBase::Destroy() {
  if (delete_countdown_ != 0) return;
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  tracker.RemoveLiveView(this);
  ScrollViewRegistry::Get().Unregister(this);
  tracker.RemoveView(this);
  // A running scroll animation must not call back into a view being torn
  // down.
  for (ScrollAnimation* animation : live_animations_) animation->view = nullptr;
  live_animations_.clear();
  scroll_animation_ = nullptr;
  WidgetBase::Destroy();
}

int32_t ScrollViewBase::GetState() {
  if (state_ == kWidgetStateDestroyed) return kWidgetStateDestroyed;
  return HasBusyDrawObj() != 0 ? kWidgetStatePreparing : kWidgetStateReady;
}

WidgetBase* ScrollViewBase::GetChildContainer() { return content_parent_; }

int32_t ScrollViewBase::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kNone);
}

int32_t ScrollViewBase::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) {
  return GetPartTexture(this, out, slot_id, index);
}

int32_t ScrollViewBase::SetDrawObjString(const char16_t* text, uint8_t slot_id) {
  return SetPartString(this, text, slot_id);
}

int32_t ScrollViewBase::GetDrawObjString(WString* out, uint8_t slot_id) {
  return GetPartString(this, out, slot_id);
}

// Catches up before drawing: the bars are recomputed when the rotation differs from the stored
// one, and the tracker is refreshed while a front or rear pointer is held. With obscured-area
// avoidance off, the obscured height goes back to 0.
void ScrollViewBase::OnMatrixHandOver() {
  if (avoid_obscured_area_ == 0) obscured_height_ = 0.0f;
  if (rotation_.x != last_rotation_.x || rotation_.y != last_rotation_.y ||
      rotation_.z != last_rotation_.z || rotation_.w != last_rotation_.w) {
    last_rotation_ = rotation_;
    UpdateBarValues();
  }
  if (tracked_pointer_ != -1 || pointer_mask_ != 0) ScrollDragTracker::Get().Refresh(this);
  if (stretch_hook_ != nullptr) stretch_hook_->Notify();
}

void ScrollViewBase::GetContentStretch(Vector4* offset, Vector4* scale) {
  ComputeOverscrollStretch(offset, scale);
}

ContentStretch* ScrollViewBase::GetContentStretchTarget() {
  return content_parent_ != nullptr ? &content_parent_->stretch_ : nullptr;
}

// StartSettleAnimation multiplies by 20 / divisor when there is no snap point, so 16 makes such a
// settle 1.25 times as long as 20 does. If the notifier cannot be allocated the hook stays null,
// which OnMatrixHandOver allows for.
void ScrollViewBase::SetStretchEnabled(bool on) {
  if (on) {
    GlobalPtr<ContentStretchNotifier> made_stretch_hook = MakeGlobal<ContentStretchNotifier>(this);
    stretch_hook_ = made_stretch_hook ? made_stretch_hook.Take() : nullptr;
    settle_time_divisor_ = 16.0f;
  } else {
    stretch_hook_.reset();
    settle_time_divisor_ = 20.0f;
  }
}

void ScrollViewBase::FireNotify(int32_t id, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  WidgetEvent event(kEventNotify, 0x100000, 0x10000, 0, p0, p1, p2, p3);
  (void)FireCallback(id, &event);
}

void ScrollViewBase::SetBarFadeoutTime(float ms) {
  // The default replaces a negative time before the comparison, so asking for the default twice
  // updates the bars at most once.
  const float fade = ms < 0.0f ? kBarDefaultFadeMs : ms;
  if (fade == bar_fadeout_time_) return;
  bar_fadeout_time_ = fade;
  UpdateBarValues();
}

void ScrollViewBase::SetDefaultDir(uint32_t dir) {
  if (dir == default_dir_) return;
  default_dir_ = dir;
  UpdateScrollAxes();
  UpdateBarLayout();
}

// ---- Event routing.

bool ScrollViewBase::HandlesPointer(const WidgetEvent* event) const {
  // The low byte is 0 to 255, so with tracked_pointer_ at -1 no event matches.
  return event != nullptr && static_cast<int32_t>(event->data & 0xFF) == tracked_pointer_;
}

// Front releases go to OnFrontRelease here but to OnFrontPanelRelease from OnPanelTouch; rear
// releases reach OnRearRelease from both. The base slot runs even for a consumed event, and its
// result is the one returned.
int32_t ScrollViewBase::OnPanelTouchDirect(WidgetEvent* event) {
  if (event != nullptr) {
    const uint32_t code = event->Code();
    if (Panel(event) == 0) {
      if (code == 0x41) (void)Handled(event, OnFrontPressDirect(event));
      if (code == 0x42 || code == 0x47) (void)Handled(event, OnFrontRelease(event));
    } else if (code == 0x42 || code == 0x47) {
      (void)Handled(event, OnRearRelease(event));
    }
  }
  return WidgetBase::OnPanelTouchDirect(event);
}

int32_t ScrollViewBase::OnPanelTouch(WidgetEvent* event) {
  if (event != nullptr) {
    const uint32_t code = event->Code();
    if (Panel(event) == 0) {
      switch (code) {
        case 0x41: (void)Handled(event, OnFrontPress(event)); break;
        case 0x42: (void)Handled(event, OnFrontPanelRelease(event)); break;
        case 0x46: (void)Handled(event, OnFrontMove(event)); break;
        case 0x43: (void)Handled(event, OnFrontCapturedMove(event)); break;
        default: break;
      }
    } else {
      if (code == 0x41) (void)Handled(event, OnRearPress(event));
      if (code == 0x42) (void)Handled(event, OnRearRelease(event));
    }
  }
  return WidgetBase::OnPanelTouch(event);
}

// Gestures 7, 10 and 11 have a separate handler for each panel; 16, 22 and 27 are routed for the
// front, 13 and 14 for the rear. Other codes just go on to the base slot.
int32_t ScrollViewBase::OnGesture(WidgetEvent* event) {
  if (event != nullptr) {
    const uint32_t code = GestureCode(event);
    if (Panel(event) == 0) {
      switch (code) {
        case 7: (void)Handled(event, OnFrontGesture7(event)); break;
        case 10: (void)Handled(event, OnFrontFlick(event)); break;
        case 11: (void)Handled(event, OnFrontTrackScroll(event)); break;
        case 16: (void)Handled(event, OnPointerTrackMove(event)); break;
        case 22: (void)Handled(event, OnDirectScroll(event)); break;
        case 27:
          (void)Handled(event, OnScrollVelocity(event));
          // Raised whatever OnScrollVelocity returned, so the callback fires even when the view
          // did not use the gesture.
          FireNotify(kScrollVelocityCallback);
          break;
        default: break;
      }
    } else {
      switch (code) {
        case 7: (void)Handled(event, OnRearGesture7(event)); break;
        case 10: (void)Handled(event, OnRearFlick(event)); break;
        case 11: (void)Handled(event, OnRearTrackScroll(event)); break;
        case 13: (void)Handled(event, OnRearDragStart(event)); break;
        case 14: (void)Handled(event, OnRearDrag(event)); break;
        default: break;
      }
    }
  }
  return WidgetBase::OnGesture(event);
}

// The low byte names the button here, not a pointer. A handler's 1 marks the event consumed but
// does not keep the base slot from running.
int32_t ScrollViewBase::OnPad(WidgetEvent* event) {
  if (event != nullptr) {
    switch (event->data & 0xFF) {
      case 1: (void)Handled(event, OnPadUp(event)); break;
      case 2: (void)Handled(event, OnPadDown(event)); break;
      case 3: (void)Handled(event, OnPadLeft(event)); break;
      case 4: (void)Handled(event, OnPadRight(event)); break;
      default: break;
    }
  }
  return WidgetBase::OnPad(event);
}

// Continues in EventHandler rather than in WidgetBase, unlike the touch, gesture and pad slots.
// This class's own focus handlers return 0, so the event is marked consumed here just when a
// subclass overrides them.
int32_t ScrollViewBase::OnFocus(WidgetEvent* event) {
  if (event != nullptr) {
    if (event->Code() == 0x401) (void)Handled(event, OnFocusGained(event));
    if (event->Code() == 0x402) (void)Handled(event, OnFocusLost(event));
  }
  return EventHandler::OnFocus(event);
}

int32_t ScrollViewBase::OnCategory2000(WidgetEvent* event) {
  if (event != nullptr) {
    const uint32_t code = event->Code();
    if (code == 0x2004) (void)Handled(event, OnObscuringShown(event));
    if (code == 0x2005) (void)Handled(event, OnObscuringHidden(event));
    if (code >= 0x2006 && code <= 0x2008) (void)Handled(event, OnObscuringChanged(event));
  }
  return EventHandler::OnCategory2000(event);
}

int32_t ScrollViewBase::OnPadDirection(WidgetEvent* event) {
  // Inside another scroll view the direction buttons scroll; the focus
  // stays where it is.
  for (WidgetBase* a = parent_; a != nullptr; a = a->parent_) {
    if (IsScrollView(a)) return 0;
  }
  return WidgetBase::OnPadDirection(event);
}

// The shared drag ends when the view's last capture is gone: with two captures, losing one leaves
// the drag running. EndTouch needs this to happen before it settles.
void ScrollViewBase::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {
  WidgetBase::OnTouchCaptureChanged(panel, pointer, notify);
  if (CaptureCount() != 0) return;
  ScrollDragTracker::Get().End();
}

// ---- Snap points.

uint32_t ScrollViewBase::AddSnapPoint(const Vector2& point) {
  // The id comes from the shared tracker, not from the list position, so erasing a point does not
  // change the ids of the others. The settle that follows can start moving a resting view onto the
  // new point.
  const uint32_t id = ScrollDragTracker::Get().NextSnapId();
  snap_points_.push_back(SnapPoint{point, id});
  Settle(-1);
  return id;
}

// Drops a pending snap to the erased point and settles again, even when the id was not found. Once
// the last point is gone, the settle falls back to the subclass's place or the range.
void ScrollViewBase::RemoveSnapPoint(int32_t id) {
  for (auto it = snap_points_.begin(); it != snap_points_.end(); ++it) {
    if (static_cast<int32_t>(it->id) == id) {
      if (pending_snap_id_ == id) pending_snap_id_ = -1;
      snap_points_.erase(it);
      break;
    }
  }
  Settle(-1);
}

// A moved point keeps its id, so a pending snap to it follows it to the new place. An id of -1
// means no point and is refused before the search.
void ScrollViewBase::SetSnapPoint(int32_t id, const Vector2& point) {
  if (id == -1) return;
  for (SnapPoint& s : snap_points_) {
    if (static_cast<int32_t>(s.id) == id) {
      s.point = point;
      Settle(-1);
      return;
    }
  }
}

void ScrollViewBase::SetSnapPower(float power) { snap_power_ = power > 0.0f ? power : 0.0f; }

// Snap points are scroll positions, so the point goes to ScrollTo without a change of sign. The
// callback and the sound follow as soon as ScrollTo returns, without waiting for an animated move
// to end, and the sound's result is returned.
int32_t ScrollViewBase::ScrollToSnapPoint(int32_t id, std::unique_ptr<Timer> timer) {
  for (const SnapPoint& s : snap_points_) {
    if (static_cast<int32_t>(s.id) != id) continue;
    ScrollTo(s.point, std::move(timer), 1, 1);
    FireNotify(kScrollSnappedCallback, static_cast<uint32_t>(id));
    return PlaySound(kScrollSoundSnapped);
  }
  // An id no point has leaves the caller's timer alone (it is dropped
  // here, the caller handed it over).
  return kWidgetRefused;
}

// Stores the target for a later settle without starting one. An unknown id clears the pending snap
// but leaves the old curve and duration, which StartSettleAnimation does not read while the id is
// -1.
void ScrollViewBase::SetPendingSnap(int32_t id, uint32_t curve, float duration_ms) {
  for (const SnapPoint& s : snap_points_) {
    if (static_cast<int32_t>(s.id) == id) {
      pending_snap_duration_ = duration_ms;
      pending_snap_curve_ = curve;
      pending_snap_id_ = id;
      return;
    }
  }
  pending_snap_id_ = -1;
}

// An unknown id returns a default Vector2, which a caller cannot tell from a real point with that
// value.
Vector2 ScrollViewBase::GetSnapPointById(int32_t id) const {
  for (const SnapPoint& s : snap_points_) {
    if (static_cast<int32_t>(s.id) == id) return s.point;
  }
  return Vector2();
}

// Compares the floats exactly, so a point computed anew may miss by rounding, while one read back
// through GetSnapPointById matches. Of several points at the same place, the first in the list is
// returned.
int32_t ScrollViewBase::FindSnapPointId(const Vector2& point) const {
  for (const SnapPoint& s : snap_points_) {
    if (s.point.x == point.x && s.point.y == point.y) return static_cast<int32_t>(s.id);
  }
  return -1;
}

// ---- Layout notifications.

int32_t ScrollViewBase::UpdateLayout(bool full) {
  if (full) {
    // The settle comes before the bars, so that a move made without an animation is already in the
    // values the bars get.
    Settle(-1);
    UpdateBarValues();
  }
  return 0;
}

int32_t ScrollViewBase::UpdateLayoutAndNotify(bool full) {
  if (full) {
    Settle(-1);
    UpdateBarValues();
  }
  // The comparison makes this cheap; running it every frame reports every
  // move, whichever path moved the container.
  NotifyIfScrolled();
  return 0;
}

// Stores the position before raising the callback, so a callback that leads back here does not
// report the same move twice. The comparison is exact, so the smallest change counts as a move.
void ScrollViewBase::NotifyIfScrolled() {
  const Vector2 p = ContentPosition();
  if (p.x == last_notified_position_.x && p.y == last_notified_position_.y) return;
  last_notified_position_ = p;
  FireNotify(kScrollMovedCallback);
}

Vector2 ScrollViewBase::ContentPosition() {
  if (content_parent_ == nullptr) return Vector2();
  const Vector4 p = content_parent_->GetPosition(0);
  return Vector2(p.x, p.y);
}

}  // namespace qel::widget
