// WidgetBase: the search of a widget tree for the widget under a touch ray,
// and the delivery of the touch to it and to its ancestors, with the
// entered and left events of a pointer that moves from one widget onto
// another.
//
// The search visits the children before the widget itself, the child added
// last first; a widget hit only in its touch margin becomes the margin
// candidate and the walk goes on. Delivery goes through the environment's
// pending-event list, which is taken from its back: PushBack makes an event
// the next one, PushFront puts it after everything held. So the ancestors'
// direct copies (phase 1) run first, outermost first, then the touched
// widget's own, then the bubbled copies (phase 2) from the inside out.
#include <cmath>

#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/touch_margin_candidate.h"
#include "framework/widget/touch/touch_ray_test.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kPageOverrideMask = 0xFFF0;
// Gesture flags of the tracking recognizers: a widget that tracks its
// pointers does not tell its ancestors that it took the touch over.
constexpr uint32_t kTrackingGestures = 0x10 | 0x20;
constexpr float kFocusAlpha = 0.5f;

constexpr uint32_t kTouchDown = 0x21;
constexpr uint32_t kTouchMove = 0x23;
constexpr uint32_t kTouchEntered = 0x25;
constexpr uint32_t kTouchLeft = 0x26;
constexpr uint32_t kTouchTakenOver = 0x27;
constexpr uint32_t kTouchCancel = 0x28;
constexpr uint32_t kPanelDown = 0x41;
constexpr uint32_t kPanelMove = 0x43;
constexpr uint32_t kPanelEntered = 0x44;
constexpr uint32_t kPanelLeft = 0x45;
constexpr uint32_t kPanelTakenOver = 0x46;
constexpr uint32_t kPanelCancel = 0x47;
constexpr uint32_t kPadCancel = 0x14;

uint32_t PanelOf(const WidgetEvent& event) { return (event.data >> 20) & 0xF; }
uint32_t PointerOf(const WidgetEvent& event) { return event.data & 0xFF; }

void SetCode(WidgetEvent* event, uint32_t code) {
  event->kind = (event->kind & ~kEventCodeMask) | code;
}

void SetRoute(WidgetEvent* event, uint32_t route) {
  event->kind = (event->kind & ~kEventRouteMask) | route;
}

// The sub-code of the event's category: `touch` for a touch on a widget
// (bit 0x20), `panel` for a panel touch (bit 0x40).
uint32_t ByCategory(const WidgetEvent& event, uint32_t touch, uint32_t panel) {
  return (event.kind & kEventTouch) != 0 ? touch : panel;
}

}  // namespace

TouchMarginCandidate& TouchMarginCandidate::Get() {
  static TouchMarginCandidate candidate;
  return candidate;
}

int32_t WidgetBase::FindTouchTarget(WidgetEvent* event, const Vector4& ray_point,
                                    const Vector4& ray_origin, TouchRay* spare,
                                    HitRecord* record) {
  if (environment_ == nullptr || state_ == kWidgetStateDestroyed) return kWidgetRefused;
  if (event == nullptr || record == nullptr) return kWidgetRefused;
  TouchRayTest ray(event, ray_point, ray_origin, spare, record);
  return FindTouchTargetIn(&ray);
}

int32_t WidgetBase::FindTouchTargetIn(TouchRayTest* ray) {
  if (environment_ == nullptr || state_ == kWidgetStateDestroyed) return kWidgetRefused;
  HitRecord* record = ray->record;
  uint8_t child_block = child_hit_block_;
  uint8_t pre_mode = pre_hit_mode_;
  uint8_t post_mode = post_hit_mode_;
  uint32_t mask = accepted_mask_;
  const bool page_override = HasPageOverride(&ray->cache);
  if (page_override) {
    child_block = 0;
    pre_mode = 0;
    post_mode = 0;
    mask = kPageOverrideMask;
  }
  bool clip_passed = true;
  if ((state_flags1_ & kFlag1TouchClip) != 0) {
    const uint8_t clip_mode = pre_mode == 2 ? 0 : pre_mode;
    clip_passed = HitTestRay(page_override, clip_mode, mask, *ray, nullptr) > 0;
  }
  record->hit = 0;
  record->widget = nullptr;

  if (first_child_ != nullptr && child_block == 0 && clip_passed &&
      (ray->panel != 1 || rear_touch_count_ > 0) && input_lock_count_ == 0) {
    for (WidgetBase* child = last_child_; child != nullptr; child = child->previous_sibling_) {
      // The sibling tried next, while this child's subtree is searched.
      if (WidgetBase* next = child->previous_sibling_; next != nullptr) {
        __builtin_prefetch(&next->first_child_);
        __builtin_prefetch(&next->state_);
        __builtin_prefetch(&next->world_matrix_.m[12]);
        __builtin_prefetch(&next->last_child_);
      }
      const int32_t r = child->FindTouchTargetIn(ray);
      if (r > 0 && record->widget != nullptr) return 2;
    }
  }

  if (HitTestRay(page_override, post_mode, mask, *ray, record) <= 0) {
    record->hit = 0;
    record->widget = nullptr;
    return 0;
  }
  const Vector4& s = size_;
  const Vector4& f = record->framePoint;
  const float distance = f.x * f.x + f.y * f.y;
  const float area = s.x * s.y;
  const bool inside = s.x / 2.0f > std::fabs(f.x) && s.y / 2.0f > std::fabs(f.y);
  TouchMarginCandidate& candidate = TouchMarginCandidate::Get();
  const bool beats_candidate = candidate.IsEmpty() || candidate.ScoreSum() > distance + area;
  if (touch_area_kind_ != 4 || inside) {
    if (!beats_candidate) *record = candidate.record;
    return 2;
  }
  if (beats_candidate) {
    candidate.record = *record;
    candidate.distanceScore = distance;
    candidate.areaScore = area;
  }
  record->widget = nullptr;
  record->hit = 0;
  return 2;
}

int32_t WidgetBase::OfferTouchToAncestors(WidgetEvent* event, const Vector4& ray_point,
                                          const Vector4& ray_origin, HitRecord* record,
                                          uint8_t notice) {
  if (event == nullptr || IsScreen() || parent_ == nullptr) return kWidgetOk;
  WidgetEvent copy = *event;
  SetRoute(&copy, kEventRouteDispatch);
  const uint32_t panel = PanelOf(*event);
  const uint32_t pointer = PointerOf(*event);
  const bool tells_take_over = notice != 0 && (gesture_flags_ & kTrackingGestures) == 0;
  auto record_hit = [&](WidgetBase* a, uint8_t at_back) {
    if (a->environment_ != nullptr) (void)a->environment_->RecordTouchHit(panel, pointer, record, at_back);
  };
  auto push = [&](WidgetBase* a, uint32_t phase, bool at_back) {
    if (a->environment_ == nullptr) return;
    if (phase == 2 && tells_take_over) {
      SetCode(&copy, ByCategory(copy, kTouchTakenOver, kPanelTakenOver));
    }
    copy.SetPhase(phase);
    if (at_back) {
      a->environment_->pending_events_.PushBack(copy);
    } else {
      a->environment_->pending_events_.PushFront(copy);
    }
  };
  for (WidgetBase* a = parent_; a != nullptr; a = a->parent_) {
    copy.target = a;
    const int32_t r1 = a->HitTest(a->pre_hit_mode_, &copy, a->accepted_mask_, ray_point,
                                  ray_origin, record);
    if (r1 > 0) {
      record_hit(a, 1);
      if (r1 == 1) {
        push(a, 1, true);
        if (a->post_hit_mode_ == a->pre_hit_mode_) push(a, 2, false);
      }
    } else {
      const int32_t r2 = a->HitTest(a->post_hit_mode_, &copy, a->accepted_mask_, ray_point,
                                    ray_origin, record);
      if (r2 > 0) {
        record_hit(a, 0);
        if (r2 == 1) push(a, 2, false);
      }
    }
    if (a == screen_) break;
  }
  return kWidgetOk;
}

int32_t WidgetBase::TrackTouchHit(WidgetEvent* event, uint32_t panel, uint32_t pointer,
                                  HitRecord* record) {
  if (environment_ == nullptr) return kWidgetRefused;
  if (event == nullptr || record == nullptr || panel >= 2 || pointer >= 8) return kWidgetOk;
  const uint32_t code = event->Code();
  PointerTouchState& state = environment_->pointers_[panel][pointer];
  if (code == kTouchMove || code == kTouchCancel || code == kPanelMove || code == kPanelCancel) {
    WidgetBase* old_widget = state.previousHit.widget;
    WidgetBase* new_widget = record->widget;
    if (old_widget != new_widget) {
      WidgetEvent copy = *event;
      SetRoute(&copy, kEventRouteDispatch);
      copy.SetPhase(4);
      if (old_widget != nullptr) {
        WidgetEvent left = copy;
        left.target = old_widget;
        SetCode(&left, ByCategory(*event, kTouchLeft, kPanelLeft));
        environment_->pending_events_.PushFront(left);
      }
      if (new_widget != nullptr) {
        WidgetEvent entered = copy;
        entered.target = new_widget;
        SetCode(&entered, ByCategory(*event, kTouchEntered, kPanelEntered));
        (void)environment_->event_queue().PostFront(entered);
      }
    }
  }
  state.hit = *record;
  state.hit.panel = static_cast<int32_t>(panel);
  state.hit.pointer = static_cast<int32_t>(pointer);
  return kWidgetOk;
}

int32_t WidgetBase::DeliverTouch(WidgetEvent* event, const Vector4& ray_point,
                                 const Vector4& ray_origin, TouchRay* spare, HitRecord* record) {
  if (event == nullptr || environment_ == nullptr) return kWidgetOk;
  const uint32_t panel = PanelOf(*event);
  const uint32_t pointer = PointerOf(*event);
  (void)environment_->RecordTouchHit(panel, pointer, record, 0);
  const uint32_t code = event->Code();
  if (code == kTouchDown || code == kPanelDown) {
    if ((accepted_mask_ & kEventFocus) != 0 &&
        colour_alpha_ * cumulative_alpha_ * cumulative_show_ratio_ >= kFocusAlpha) {
      (void)SetFocus(0, 0);
    }
    if ((state_flags1_ & kFlag1PageOverride) != 0) {
      if (PageInterface* page = GetScreenPage(); page != nullptr) page->SetFocusWidget(this);
    }
  }
  WidgetEvent copy = *event;
  copy.target = this;
  SetRoute(&copy, kEventRouteDispatch);
  copy.SetPhase(1);
  environment_->pending_events_.PushFront(copy);
  const bool track_last = code == kPadCancel || code == kTouchCancel || code == kPanelCancel;
  if (!track_last) (void)TrackTouchHit(event, panel, pointer, record);
  copy.SetPhase(4);
  environment_->pending_events_.PushFront(copy);
  if (track_last) (void)TrackTouchHit(event, panel, pointer, record);
  return OfferTouchToAncestors(event, ray_point, ray_origin, record, 0);
}

}  // namespace qel::widget
