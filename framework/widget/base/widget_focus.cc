// WidgetBase: event routing into and up the tree (dispatch entries,
// bubbling, the touch ray, capture policy, deferred callbacks), the pad and
// touch-enable overrides, and the focus with its candidate search.
#include <algorithm>
#include <cmath>

#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/pad_route.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/touch_margin_candidate.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Lies outside the four pad directions 1 to 4, so ScoreFocusCandidate takes its default case: no
// candidate is rejected for lying on the wrong side, and closeness alone decides.
constexpr uint32_t kFocusAnyDirection = 0x15;
constexpr uint8_t kFlag0NotACandidate = 0x10;
constexpr uint8_t kFlag0ChildrenNotSearched = 0x20;
constexpr uint8_t kFlag0StopAtParent = 0x40;
constexpr uint8_t kFlag0SiblingsNotSearched = 0x80;
// Below 0, so FindFocusCandidateInChildren, which starts from a best score of 0 and wants strictly
// more, passes over it just as it passes over a plain 0.
constexpr int32_t kRejected = -255;

// Drops the low four bits, which tell the events of one category apart: 0x21 and 0x28 both give
// 0x20.
uint32_t CategoryOf(const WidgetEvent* event) { return event->Code() & 0xFFF0; }
bool IsTouchCategory(uint32_t category) {
  return category == kEventTouch || category == kEventPanelTouch;
}
// The event's data word packs the panel in bits 20 to 23 and the pointer in the low byte: 0x100003
// is pointer 3 on panel 1.
uint32_t PanelOf(const WidgetEvent* event) { return (event->data >> 20) & 0xF; }
uint32_t PointerOf(const WidgetEvent* event) { return event->data & 0xFF; }

// A widget without a page counts as mode 0, the mode in which callbacks are not refused and the
// accepted mask applies to touches.
int32_t ScreenPageMode(WidgetBase* widget) {
  PageInterface* page = widget->GetScreenPage();
  return page != nullptr ? page->GetPageMode() : 0;
}

}  // namespace

// ---- Pad and panel overrides.

void WidgetBase::StartPadGesturesOnPress(WidgetEvent* event) {
  if (event != nullptr && event->Code() == 0x11 && (event->data & 0xFF) != 27 &&
      gesture_flags_ != 0) {
    StartPadGestures(static_cast<int32_t>(PanelOf(event)), gesture_flags_);
  }
}

int32_t WidgetBase::OnPad(WidgetEvent* event) {
  StartPadGesturesOnPress(event);
  (void)EventHandler::OnPad(event);
  return kWidgetOk;
}

bool WidgetBase::PassesPadEventUntouched(const WidgetEvent* event) const {
  // What HandlePlainEvent would do with a pad event: raise an id with a
  // list (there is none), start the pad gestures (a press of a code other
  // than 27 with gesture flags) or take a direction (a press of 1 to 4).
  const uint32_t code = event->Code();
  // A consumed event, a code the widget does not accept as a pad event, or the presence of
  // callback lists answers false, which only means that HandlePlainEvent has to decide. The test
  // may err in that direction but not in the other, as HandleEventAndBubble skips the widget on
  // true.
  if (event->IsConsumed() || (code & accepted_mask_) != kEventPad || !callback_lists_.empty()) {
    return false;
  }
  const uint32_t button = event->data & 0xFF;
  // With no gesture flags, a press of 5 passes (true) while a press of 3 does not, because 3 is a
  // direction. With gesture flags a press of 27 still passes. Codes other than 0x11 pass whatever
  // the button.
  return code != 0x11 || ((button == 27 || gesture_flags_ == 0) && (button < 1 || button > 4));
}

int32_t WidgetBase::HandlePlainEvent(WidgetEvent* event) {
  // Consumed events and events the widget does not accept as pad input take the general path, so
  // the shortcut below has only live pad events to deal with.
  if (event->IsConsumed() || (event->Code() & accepted_mask_) != kEventPad) {
    return EventHandler::HandleEvent(event);
  }
  // Slot 5 as WidgetBase::OnPad, this class's FireCallback in place. An id
  // without a callback list is not raised: FireCallback then changes
  // nothing (the refusals and the page-mode check only choose its answer),
  // and the pad slots do not use the answer.
  StartPadGesturesOnPress(event);
  RoutePad(
      event,
      [this](int32_t id, WidgetEvent* e) {
        // The list lookup comes first, so a widget without a list for the id skips the walk to its
        // screen's page that RefusesCallbacks may make.
        if (FindCallbackList(id) != nullptr && !RefusesCallbacks(e)) {
          (void)FireListedCallback(id, e, (id & kCallbackImmediate) != 0);
        }
      },
      [this](WidgetEvent* e) {
        // Only the four directions do anything there.
        const uint32_t button = e->data & 0xFF;
        // The qualified name calls this class's version directly, without virtual dispatch, which
        // fits because HandleEventAndBubble takes this path for plain widgets only.
        if (button >= 1 && button <= 4) (void)WidgetBase::OnPadDirection(e);
      });
  return kWidgetOk;
}

int32_t WidgetBase::OnPanelTouch(WidgetEvent* event) {
  (void)EventHandler::OnPanelTouch(event);
  return kWidgetOk;
}

// Moves the focus itself when no callback list exists for the direction; otherwise the callbacks
// decide and this only records the outcome. Other events and other buttons are refused.
int32_t WidgetBase::OnPadDirection(WidgetEvent* event) {
  if (event == nullptr || event->Code() != 0x11) return kWidgetRefused;
  const uint32_t code = event->data & 0xFF;
  if (code < 1 || code > 4) return kWidgetRefused;
  // Directions 1 to 4 map to the callback ids 0x40003 to 0x40006.
  const int32_t id = static_cast<int32_t>(0x40002 + code);
  if (FindCallbackList(id) == nullptr) {
    if (environment_ != nullptr && (state_flags0_ & kFlag0PadFocusMoves) != 0) {
      // Descend is 0, so the search looks among the siblings first and then climbs. It does not
      // look inside this widget.
      WidgetBase* k = FindFocusCandidate(0, code, 0);
      if (k != nullptr) {
        (void)k->SetFocus(0, 0);
        // Consuming the press ends the climb in HandleEventAndBubble; otherwise an ancestor with
        // the same flag could move the focus a second time for one press.
        event->MarkConsumed();
        environment_->focus_slot(0).PushMove(this, k, code);
      }
    }
    return kWidgetOk;
  }
  (void)EventHandler::OnPadDirection(event);
  if (environment_ != nullptr) {
    // The focus is read after the callbacks have been raised, so the recorded destination is
    // whichever widget holds it by then, possibly the same one as before.
    if (WidgetBase* f = environment_->GetFocusWidget(0); f != nullptr) {
      environment_->focus_slot(0).PushMove(this, f, code);
    }
  }
  return kWidgetOk;
}

// Focusability is the focus bit of the accepted mask. The parent's counter is adjusted only on a
// real change: setting the same value twice must not count the widget twice, since the candidate
// search relies on focusable_count_ to decide whether a subtree is worth entering.
void WidgetBase::SetFocusable(uint8_t on) {
  const bool now = (accepted_mask_ & kEventFocus) != 0;
  if (now == (on != 0)) return;
  if (on != 0) {
    accepted_mask_ |= kEventFocus;
  } else {
    accepted_mask_ &= ~kEventFocus;
  }
  if (parent_ != nullptr) parent_->AddChildCounters(on != 0 ? 1 : -1, 0);
}

// Works like SetFocusable with the second counter: the early return on an unchanged value keeps
// the parent's count in step with the flag.
void WidgetBase::SetRearTouchEnabled(uint8_t on) {
  const bool now = (state_flags0_ & kFlag0RearTouch) != 0;
  if (now == (on != 0)) return;
  state_flags0_ = static_cast<uint8_t>(on != 0 ? state_flags0_ | kFlag0RearTouch
                                               : state_flags0_ & ~kFlag0RearTouch);
  if (parent_ != nullptr) parent_->AddChildCounters(0, on != 0 ? 1 : -1);
}

uint8_t WidgetBase::IsRearTouchEnabled() { return (state_flags0_ & kFlag0RearTouch) != 0 ? 1 : 0; }

void WidgetBase::SetFrontTouchEnabled(uint8_t on) {
  // Only the argument's low bit counts, as callers pass flag words.
  state_flags0_ = static_cast<uint8_t>((on & 1) != 0 ? state_flags0_ | kFlag0FrontTouch
                                                     : state_flags0_ & ~kFlag0FrontTouch);
}

uint8_t WidgetBase::IsFrontTouchEnabled() {
  return (state_flags0_ & kFlag0FrontTouch) != 0 ? 1 : 0;
}

// ---- Callbacks.

int32_t WidgetBase::FireCallback(int32_t id, WidgetEvent* event) {
  return FireCallbackWhen(id, event, (id & kCallbackImmediate) != 0);
}

int32_t WidgetBase::FireCallbackAtOnce(int32_t id, WidgetEvent* event) {
  return FireCallbackWhen(id, event, true);
}

// A widget that is being destroyed or is marked for deletion raises nothing but its destroyed
// event. A page mode other than 0 refuses every event, the destroyed one included.
bool WidgetBase::RefusesCallbacks(const WidgetEvent* event) {
  const bool destroyed_event = event != nullptr && event->Code() == kStateEventDestroyed;
  if ((delete_countdown_ != 0 || (state_flags2_ & kFlag2MarkedForDeletion) != 0) &&
      !destroyed_event) {
    return true;
  }
  return ScreenPageMode(this) != 0;
}

int32_t WidgetBase::FireCallbackWhen(int32_t id, WidgetEvent* event, bool at_once) {
  if (RefusesCallbacks(event)) return kWidgetRefused;
  // Most widgets of a bubbling walk hold no list for the id: they return
  // here, without the event copy of a firing.
  if (FindCallbackList(id) == nullptr) return kWidgetOk;
  return FireListedCallback(id, event, at_once);
}

// Fires on a private copy, so the target, route and id written here, and a consumption by a
// callback, do not show in the caller's event. The caller has already checked the refusals and
// that a list exists.
int32_t WidgetBase::FireListedCallback(int32_t id, WidgetEvent* event, bool at_once) {
  WidgetEvent copy = event != nullptr ? *event : WidgetEvent();
  copy.kind = (copy.kind & ~kEventRouteMask) | kEventRouteCallback;
  copy.target = this;
  // The id travels inside the copy because a deferred firing has nothing else to find its list by:
  // FireDeferredCallback reads it back from here.
  copy.callbackId = static_cast<uint32_t>(id);
  if (at_once) {
    const int32_t result = EventHandler::FireCallback(id, &copy);
    // A callback that consumes the event also drops what is still waiting in the environment's
    // pending queue, as DispatchEvent and FireDeferredCallback do.
    if (copy.IsConsumed() && environment_ != nullptr) environment_->pending_events_.Clear();
    return result;
  }
  // Without an environment there is no queue to defer to, so the callback runs now rather than
  // being lost.
  if (environment_ == nullptr) return EventHandler::FireCallback(id, &copy);
  environment_->deferred_events_.PushFront(copy);
  return kWidgetOk;
}

// Second half of a deferred firing: the event is the copy FireListedCallback queued, and the
// refusals were checked before it went into the queue.
int32_t WidgetBase::FireDeferredCallback(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  const int32_t result = EventHandler::FireCallback(static_cast<int32_t>(event->callbackId), event);
  if (event->IsConsumed() && environment_ != nullptr) environment_->pending_events_.Clear();
  return result;
}

// ---- Dispatch entries.

int32_t WidgetBase::HandleEventAndBubble(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  // The answer is that of the widget the event was sent to; what the ancestors return is dropped.
  const int32_t result = IsPlainWidget() ? HandlePlainEvent(event) : HandleEvent(event);
  // The ancestors in turn, up to the screen, while the event is not
  // consumed: a plain ancestor's slot 73 is this function, so its step runs
  // here as a loop; any other ancestor's own slot 73 takes the rest.
  for (WidgetBase* w = this; !event->IsConsumed() && w->parent_ != nullptr && !w->IsScreen();) {
    // Set before each ancestor is called, so its handler, and DispatchEvent where it looks at the
    // phase, can tell a bubbled event from a direct one.
    event->SetPhase(2);
    w = w->parent_;
    if (!w->IsPlainWidget()) {
      (void)w->HandleEventAndBubble(event);
      // That ancestor's own function climbs the rest of the way. Going on here would hand the
      // event to the widgets above it twice.
      break;
    }
    if (!w->PassesPadEventUntouched(event)) (void)w->HandlePlainEvent(event);
  }
  return result;
}

// Other events go straight to HandleEvent. A touch is treated by its phase: bit 1 is handled only,
// bits 2 and 4 are handled and then run through the capture policy, and a touch without a phase is
// not handled but answered from the environment's capture lookup. If several bits are set, bit 1
// wins.
int32_t WidgetBase::DispatchEvent(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  if (!IsTouchCategory(CategoryOf(event))) {
    const int32_t result = HandleEvent(event);
    if (event->IsConsumed() && environment_ != nullptr) environment_->pending_events_.Clear();
    return result;
  }
  const uint32_t panel = PanelOf(event);
  const uint32_t pointer = PointerOf(event);
  // The environment's tables hold two panels of eight pointers; the check keeps an index from the
  // event's data within them.
  if (environment_ != nullptr && panel < 2 && pointer < 8) {
    HitRecord& record = environment_->current_hit(static_cast<int32_t>(panel),
                                                  static_cast<int32_t>(pointer));
    record.panel = static_cast<int32_t>(panel);
    record.pointer = static_cast<int32_t>(pointer);
  }
  int32_t result;
  const uint32_t phase = event->Phase();
  if ((phase & 1) != 0) {
    result = HandleEvent(event);
  } else if ((phase & 6) != 0) {
    (void)HandleEvent(event);
    // The policy runs after the handler, so a capture or release takes effect once the widget has
    // seen the touch. Of the two copies ContinueTouch queues, only the one with phase 2 reaches
    // this.
    result = ApplyTouchCapturePolicy(event);
  } else {
    HitRecord scratch;
    result = environment_ != nullptr && environment_->FindTouchCapture(&scratch, this) == 0
                 ? kWidgetOk
                 : kWidgetRefused;
  }
  if (event->IsConsumed() && environment_ != nullptr) environment_->pending_events_.Clear();
  return result;
}

int32_t WidgetBase::DispatchTouchEvent(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  const uint32_t category = CategoryOf(event);
  if (category == kEventTouch) return DispatchTouchRay(event);
  if (category == kEventPanelTouch) {
    // The touch sources post both panels' touches in this category. A
    // front-panel touch takes the ray like a screen touch: the hit test
    // refuses it on widgets whose front touch is off. A rear-panel touch
    // is looked for only in trees that take rear touches at all.
    if (PanelOf(event) != 0 && IsRearTouchEnabled() == 0 && rear_touch_count_ == 0) {
      // Not an error: a tree in which nothing takes rear touches has dealt with the event by
      // ignoring it.
      return kWidgetOk;
    }
    return DispatchTouchRay(event);
  }
  (void)HandleEvent(event);
  return kWidgetOk;
}

// Turns a screen position into a ray from the camera, then finds who gets it: the widget that
// captured the pointer, else the hit found in this tree, else the touch margin candidate. Returns
// 0 (kWidgetOk's path) when nothing is touched here, 1 for a captured touch or a find result of 1,
// and 2 for other deliveries.
int32_t WidgetBase::DispatchTouchRay(WidgetEvent* event) {
  if (environment_ == nullptr || screen_ == nullptr) return kWidgetRefused;
  // Both lists describe a single touch, so they are emptied before the camera is looked up and
  // hold nothing from the last touch even when this one is refused.
  environment_->hit_log_.clear();
  environment_->ancestor_list_.clear();
  CameraInterface* camera = GetScreenCamera();
  if (camera == nullptr) return kWidgetRefused;
  // The ray is built from the camera's world matrix, so a stale one must be brought up to date
  // before it is read below.
  if ((camera->transform_dirty_ & (kLocalDirty | kWorldDirty)) != 0) (void)camera->UpdateWorldMatrix();
  camera->UpdateProjection();
  // The cast through int32_t keeps the sign of a coordinate held in an event word: a word of
  // 0xFFFFFFF6 becomes -10, not a huge positive number.
  const float x = static_cast<float>(static_cast<int32_t>(event->param[0]));
  const float y = static_cast<float>(static_cast<int32_t>(event->param[1]));
  const float z = static_cast<float>(static_cast<int32_t>(event->param[2]));
  const float d = camera->GetViewDistance();
  const Matrix4& world = camera->world_matrix_;
  // The touched point in the camera's own space, with x mirrored and at the view distance, carried
  // into world space. The w of 1 makes the matrix's translation count.
  const Vector4 p = world * Vector4(-x, y, d, 1.0f);
  // Elements 12 to 14 are the translation, which is the camera's position and the start of the
  // ray.
  const Vector4 origin(world.m[12], world.m[13], world.m[14], 1.0f);
  const uint32_t panel = PanelOf(event);
  const uint32_t pointer = PointerOf(event);
  // Pointers the environment does not track still get their ray, kept here.
  TouchRay local_ray;
  TouchRay* ray = &local_ray;
  // A tracked pointer keeps its ray in the environment, where it outlasts this call.
  if (panel < 2 && pointer < 8) ray = &environment_->pointers_[panel][pointer].ray;
  ray->subCode = event->Code();
  ray->valid = 1;
  ray->x = x;
  ray->y = y;
  ray->z = z;
  ray->viewDistance = d;
  ray->origin = origin;
  ray->point = p;
  for (int32_t c = 0; c < 3; ++c) {
    ray->cameraAxes[c] =
        Vector4(world.m[c * 4], world.m[c * 4 + 1], world.m[c * 4 + 2], world.m[c * 4 + 3]);
  }
  ray->originAgain = origin;
  HitRecord record;
  if (panel < 2 && pointer < 8) {
    // A captured pointer skips the search for a target, so a drag stays with its owner even after
    // it leaves the owner's area.
    WidgetBase* owner = environment_->capture(static_cast<int32_t>(panel),
                                              static_cast<int32_t>(pointer))
                            .owner;
    if (owner != nullptr) {
      // The owner belongs to another tree. This one must not hit-test the pointer, or two widgets
      // would follow the same touch.
      if (owner != this && IsAncestorOf(owner, 0) == nullptr) return kWidgetOk;
      // Replaces the top four bits of the kind with 1 and keeps the rest: 0x40000021 becomes
      // 0x10000021.
      event->kind = (event->kind & 0x0FFFFFFFu) | 0x10000000u;
      if (owner->first_manipulation_ != nullptr) {
        (void)owner->ApplyTouchCapturePolicy(event);
      } else {
        (void)owner->ContinueTouch(event, ray, &record);
      }
      return 1;
    }
  }
  int32_t found = FindTouchTarget(event, ray->point, ray->origin, ray, &record);
  TouchMarginCandidate& candidate = TouchMarginCandidate::Get();
  // A real hit wins over the margin candidate, which serves only when the search has found
  // nothing.
  if (record.widget == nullptr && !candidate.IsEmpty()) {
    record = candidate.record;
    found = 1;
  }
  // The candidate is shared by all trees, so it is emptied whether it was used or not; a leftover
  // would otherwise claim a later touch that hits nothing.
  candidate.Clear();
  if (record.widget == nullptr) return kWidgetOk;
  (void)record.widget->DeliverTouch(event, ray->point, ray->origin, ray, &record);
  return found == 1 ? 1 : 2;
}

// Carries on a captured touch. The owner is hit-tested again, but the result only decides whether
// a hit is recorded and what is returned: the direct and bubbled copies are queued even when the
// pointer has left the widget.
int32_t WidgetBase::ContinueTouch(WidgetEvent* event, TouchRay* ray, HitRecord* record) {
  if (event == nullptr || ray == nullptr || record == nullptr || environment_ == nullptr) {
    return kWidgetOk;
  }
  event->kind = (event->kind & 0x0FFFFFFFu) | 0x10000000u;
  const int32_t mode = ScreenPageMode(this);
  // In page modes 2 and 3 the widget's own mask is set aside and every category passes;
  // ApplyTouchCapturePolicy makes the same exception.
  const uint32_t mask = mode == 2 || mode == 3 ? 0xFFF0u : accepted_mask_;
  const int32_t h = HitTest(post_hit_mode_, event, mask, ray->point, ray->origin, record);
  if (h > 0) {
    (void)environment_->RecordTouchHit(static_cast<uint32_t>(ray->panel),
                                       static_cast<uint32_t>(ray->pointer), record, 0);
  }
  WidgetEvent direct = *event;
  direct.kind = (direct.kind & ~kEventRouteMask) | kEventRouteDispatch;
  direct.target = this;
  // Phase 1 makes DispatchEvent hand this copy to HandleEvent alone. The second copy differs only
  // in its phase.
  direct.SetPhase(1);
  environment_->pending_events_.PushFront(direct);
  WidgetEvent bubbled = direct;
  bubbled.SetPhase(2);
  const uint32_t sub = event->Code();
  const auto panel = static_cast<uint32_t>(ray->panel);
  const auto pointer = static_cast<uint32_t>(ray->pointer);
  // The queue is filled at its front, so order matters. For these three codes the bubbled copy is
  // already queued when TrackTouchHit runs; for the others it is added afterwards. Both orders are
  // deliberate parts of the branch and should not be merged.
  if (sub == 0x14 || sub == 0x28 || sub == 0x47) {
    environment_->pending_events_.PushFront(bubbled);
    (void)TrackTouchHit(event, panel, pointer, record);
  } else {
    (void)TrackTouchHit(event, panel, pointer, record);
    environment_->pending_events_.PushFront(bubbled);
  }
  (void)OfferTouchToAncestors(event, ray->point, ray->origin, record, 1);
  return h == 1 ? 1 : 0;
}

int32_t WidgetBase::ApplyTouchCapturePolicy(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  const int32_t mode = ScreenPageMode(this);
  // Outside page modes 2 and 3 the mask is applied first, so a widget that does not accept the
  // touch category ends up with another category and is refused on the next check.
  const uint32_t category = mode == 2 || mode == 3 ? event->Code() & 0xFFF0
                                                   : (accepted_mask_ & event->Code()) & 0xFFF0;
  if (!IsTouchCategory(category)) return kWidgetRefused;
  const uint32_t p = touch_capture_policy_;
  const int32_t panel = static_cast<int32_t>(PanelOf(event));
  const int32_t pointer = static_cast<int32_t>(PointerOf(event));
  bool capture = false;
  bool release = false;
  // A capture policy of 0 captures nothing. Any other captures on 0x21 or 0x41 and releases on
  // 0x22 or 0x42. Policies 2 and 3 also capture on 0x25 or 0x44, but only 2 lets go on 0x26 or
  // 0x45, so 3 holds on. Codes 0x28 and 0x47 release whatever the policy.
  switch (event->Code()) {
    case 0x21: case 0x41: capture = p != 0; break;
    case 0x25: case 0x44: capture = p == 2 || p == 3; break;
    case 0x22: case 0x42: release = p != 0; break;
    case 0x26: case 0x45: release = p == 2; break;
    case 0x28: case 0x47: release = true; break;
    default: break;
  }
  // Only a capture that succeeded consumes the event; a refused one leaves it free to go on to the
  // ancestors.
  if (capture && CaptureTouch(panel, pointer, 1) >= 0) event->MarkConsumed();
  // The entry's key holds the panel above the low byte: panel 1 with pointer 3 is 0x103.
  if (release && ReleaseCaptureEntry((panel << 8) | pointer, 0) >= 0) event->MarkConsumed();
  return kWidgetOk;
}

// ---- Focus.

int32_t WidgetBase::SetFocus(uint8_t search, uintptr_t word) {
  // Tells its failures apart: refused for a widget in destruction, -2 for one that does not take
  // the focus, -3 without an environment. With search set, an unfocusable widget is acceptable,
  // because the focus may go to something inside it.
  if (delete_countdown_ != 0) return kWidgetRefused;
  if ((accepted_mask_ & kEventFocus) == 0 && search == 0) return -2;
  if (environment_ == nullptr) return -3;
  if (search != 0) {
    // Descend is 1, so the widgets inside are tried first and this widget itself last. The call on
    // the result passes search 0, which limits the recursion to one step.
    WidgetBase* k = FindFocusCandidate(0, kFocusAnyDirection, 1);
    return k != nullptr ? k->SetFocus(0, word) : kWidgetRefused;
  }
  if (environment_->SetFocusWidget(this, 0) != 0) return kWidgetRefused;
  // Done after the environment has accepted the focus, so a refusal there leaves the remembered
  // path of the ancestors as it was.
  if (parent_ != nullptr && parent_->SetFocusTarget(this, 1) != 0) return kWidgetRefused;
  return kWidgetOk;
}

void WidgetBase::SetFocused(uint8_t on) {
  const bool now = (state_flags0_ & kFlag0Focused) != 0;
  // Lets only a real change through, so the queued event and the callback come once for each gain
  // (0x401) or loss (0x402).
  if (now == (on != 0)) return;
  state_flags0_ = static_cast<uint8_t>(on != 0 ? state_flags0_ | kFlag0Focused
                                               : state_flags0_ & ~kFlag0Focused);
  WidgetEvent event = WidgetEvent::From(on != 0 ? 0x401 : 0x402, this, kEventPhaseRouted, 0, 0, 0,
                                        0, 0);
  if (environment_ != nullptr) (void)environment_->event_queue().Post(event);
  (void)FireCallback(on != 0 ? 0x20040001 : 0x20040002, &event);
}

int32_t WidgetBase::SetFocusTarget(WidgetBase* target, uint8_t propagate) {
  if (target == nullptr || target->delete_countdown_ != 0) return kWidgetRefused;
  focus_target_ = target;
  // Passes itself, not the target: each ancestor remembers its own child on the way to the focused
  // widget. ScoreFocusCandidate uses that memory to lead the focus back down the same path.
  if (propagate != 0 && parent_ != nullptr) return parent_->SetFocusTarget(this, propagate);
  return kWidgetOk;
}

// Packs the direction into the first word and the current focus into the second, the places where
// ScoreFocusCandidate reads them; the slot travels as the callback id. A score of 0 means not to
// be chosen, as for a widget without a scorer.
int32_t WidgetBase::ScoreAsFocusCandidate(int32_t slot, uint32_t direction, WidgetBase* current) {
  if ((state_flags0_ & kFlag0NotACandidate) != 0 || (state_flags3_ & kFlag3PartlyOutsideView) != 0) {
    return 0;
  }
  if (focus_scorer_ == nullptr) return 0;
  uintptr_t w0 = direction;
  uintptr_t w1 = reinterpret_cast<uintptr_t>(current);
  uintptr_t w2 = 0;
  uintptr_t w3 = 0;
  return focus_scorer_->Invoke(slot, this, nullptr, &w0, &w1, &w2, &w3);
}

WidgetBase* WidgetBase::FindFocusCandidateInChildren(int32_t slot, uint32_t direction,
                                                      WidgetBase* skip) {
  // The widget to leave out has to be a direct child, as the loop below compares it with children
  // only.
  if (skip != nullptr && skip->parent_ != this) return nullptr;
  WidgetBase* current = environment_ != nullptr ? environment_->GetFocusWidget(slot) : nullptr;
  WidgetBase* best = nullptr;
  int32_t best_score = 0;
  for (WidgetBase* k = first_child_; k != nullptr; k = k->next_sibling_) {
    if (k->delete_countdown_ > 0 || k == skip) continue;
    const bool focusable = (k->accepted_mask_ & kEventFocus) != 0;
    // A container that cannot take the focus itself still competes if something focusable lies
    // inside and its children may be searched.
    const bool holds = k->focusable_count_ > 0 && (k->state_flags0_ & kFlag0ChildrenNotSearched) == 0;
    if (!focusable && !holds) continue;
    const int32_t score = k->ScoreAsFocusCandidate(slot, direction, current);
    // Strictly greater, so the earlier sibling wins a tie and scores of 0 or less are never taken.
    if (score > best_score) {
      best = k;
      best_score = score;
    }
  }
  if (best == nullptr) return nullptr;
  if ((best->state_flags0_ & kFlag0ChildrenNotSearched) != 0 || best->focusable_count_ == 0) {
    return best;
  }
  // Only the best child's subtree is entered. If nothing in there scores above 0, the child itself
  // is the answer and its siblings are not tried again.
  WidgetBase* inner = best->FindFocusCandidateInChildren(slot, direction, nullptr);
  return inner != nullptr ? inner : best;
}

// With descend 0 it looks outwards: the siblings, then the parent's siblings, and so on up to the
// screen or a widget flagged to stop. With descend 1 it looks inwards: the children, then this
// widget. A widget without a parent finds nothing either way.
WidgetBase* WidgetBase::FindFocusCandidate(int32_t slot, uint32_t direction, uint8_t descend) {
  if (parent_ == nullptr) return nullptr;
  if (descend == 0) {
    if ((state_flags0_ & kFlag0SiblingsNotSearched) == 0) {
      if (WidgetBase* r = parent_->FindFocusCandidateInChildren(slot, direction, this)) return r;
    }
    // The siblings have been tried by now; the stop only keeps the search from climbing further,
    // which confines the focus to one group or screen.
    if (IsScreen() || (state_flags0_ & kFlag0StopAtParent) != 0) return nullptr;
    return parent_->FindFocusCandidate(slot, direction, 0);
  }
  if ((state_flags0_ & kFlag0ChildrenNotSearched) == 0) {
    if (WidgetBase* r = FindFocusCandidateInChildren(slot, direction, nullptr)) return r;
  }
  if ((state_flags0_ & kFlag0NotACandidate) == 0 && (accepted_mask_ & kEventFocus) != 0) return this;
  return nullptr;
}

int32_t WidgetBase::ScoreFocusCandidate(FunctionCallback* holder, uintptr_t user_word, uintptr_t,
                                        int32_t id, EventHandler* handler, WidgetEvent* event,
                                        uintptr_t* w0, uintptr_t* w1, uintptr_t* w2,
                                        uintptr_t* w3) {
  auto* self = reinterpret_cast<WidgetBase*>(user_word);
  if (self == nullptr) return 0;
  const uint32_t direction = w0 != nullptr ? static_cast<uint32_t>(*w0) : kFocusAnyDirection;
  WidgetBase* f = self->environment_ != nullptr ? self->environment_->GetFocusWidget(id) : nullptr;
  // The environment's focus comes first, and the word passed by ScoreAsFocusCandidate serves only
  // when there is none.
  if (f == nullptr && w1 != nullptr) f = reinterpret_cast<WidgetBase*>(*w1);
  if (f == nullptr) {
    // With no focus to measure from, the child its parent remembers gets 510, the highest score a
    // distance can give, and every other child gets 1. The focus so returns to where it was, or
    // else goes to the first child.
    return self->parent_ != nullptr && self->parent_->focus_target_ == self ? 510 : 1;
  }
  // A widget that is practically invisible is no target, unless it is still preparing and about to
  // appear. Written as a negated comparison, it also turns away a ratio that is not a number.
  if (!(self->cumulative_show_ratio_ >= 0.02f || self->state_ == kWidgetStatePreparing)) return 0;
  // The positions come straight from the world matrices, so both have to be current before they
  // are compared.
  self->EnsureMatrices();
  f->EnsureMatrices();
  const float dx = self->world_matrix_.m[12] - f->world_matrix_.m[12];
  const float dy = self->world_matrix_.m[13] - f->world_matrix_.m[13];
  const float ax = std::fabs(dx);
  const float ay = std::fabs(dy);
  // Direction 1 wants a larger y, 2 a smaller y, 3 a smaller x and 4 a larger x. The wrong side is
  // rejected. On the right side the distance along the direction must be at least the distance
  // across it: with direction 1, dx 300 and dy 200 score 0.
  switch (direction) {
    case 1:
      if (dy < 0.0f) return kRejected;
      if (ay < ax) return 0;
      break;
    case 2:
      if (dy > 0.0f) return kRejected;
      if (ay < ax) return 0;
      break;
    case 3:
      if (dx > 0.0f) return kRejected;
      if (ax < ay) return 0;
      break;
    case 4:
      if (dx < 0.0f) return kRejected;
      if (ax < ay) return 0;
      break;
    default:
      break;
  }
  // Capped at 1000 so that neither term below turns negative. A candidate 1000 or more away on
  // both axes scores 0 and is not chosen.
  const float cx = std::min(ax, 1000.0f);
  const float cy = std::min(ay, 1000.0f);
  // Each axis adds up to 255, more when closer. For dx 500 and dy 250 the terms are 0.5 and 0.75,
  // so 1.25 * 255 = 318.75 is cut to 318.
  return static_cast<int32_t>((((1000.0f - cx) / 1000.0f) + ((1000.0f - cy) / 1000.0f)) * 255.0f);
}

int32_t WidgetBase::SetTouchWatch(uint8_t state) {
  if (environment_ == nullptr) return kWidgetRefused;
  if (touch_watch_state() == state) return kWidgetOk;
  // State 2 takes the widget off the environment's watchers, 0 and 1 register it with that value,
  // and higher values are refused with the old state kept.
  if (state == 2) {
    set_touch_watch_state(2);
    (void)environment_->RemoveTouchWatcher(this);
    return kWidgetOk;
  }
  if (state > 1) return kWidgetRefused;
  set_touch_watch_state(state);
  (void)environment_->AddTouchWatcher(this, state != 0 ? 1 : 0);
  return kWidgetOk;
}

int32_t WidgetBase::SetTouchRegion(uint8_t on) {
  state_flags1_ = static_cast<uint8_t>(on != 0 ? state_flags1_ | kFlag1TouchRegion
                                               : state_flags1_ & ~kFlag1TouchRegion);
  if (environment_ == nullptr) return kWidgetOk;
  if (on != 0) {
    const int32_t result = environment_->AddTouchRegion(this);
    if (result < 0) {
      // The flag was set before the registration was tried, so a failure takes it back; otherwise
      // the widget would claim a region the environment does not hold.
      state_flags1_ &= static_cast<uint8_t>(~kFlag1TouchRegion);
      return result;
    }
  } else {
    environment_->RemoveTouchRegion(this);
  }
  return kWidgetOk;
}

}  // namespace qel::widget
