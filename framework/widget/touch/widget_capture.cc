// WidgetBase: touch captures and the pointer tracking modes. A capture puts
// one pointer of one panel in the widget's capture map (key panel * 256 +
// pointer) and, on the front panel, attaches the recognizers its gesture
// flags ask for; the widget hears of each capture and release at once
// (callbacks 0x20040007 and 0x20040008) and again through the queue.
#include <vector>

#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/input/listener_table.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// These two bits have the values of kFlagTrack and kFlagTwoPointer in the recognizer attaching
// code, because CaptureTouch hands them to AttachRecognizers as its flags.
constexpr uint32_t kGestureTrackBit = 0x10;
constexpr uint32_t kGestureTwoPointerBit = 0x20;
constexpr uint16_t kModeDrag = 0x100;
constexpr uint16_t kModeResize = 0x200;
constexpr uint16_t kModeTurn = 0x400;
constexpr uint16_t kModePassOn = 0x1000;
constexpr uint32_t kCaptureStarted = 0x801;
constexpr uint32_t kCaptureEnded = 0x802;
constexpr int32_t kCaptureStartedCallback = 0x20040007;
constexpr int32_t kCaptureEndedCallback = 0x20040008;

// Panel 1, pointer 3 gives 259. ReleaseCaptureEntry takes the key apart again with a shift by 8
// and a mask of 0xFF, which holds only while pointer stays within 0 to 255.
constexpr int32_t KeyOf(int32_t panel, int32_t pointer) { return panel * 256 + pointer; }

// Guards the indexing of the environment's pointers_ table in EndManipulation, where the numbers
// come out of a manipulation record.
bool ValidPointer(int32_t panel, int32_t pointer) {
  return panel >= 0 && panel < kTouchPanels && pointer >= 0 && pointer < kTouchPointers;
}

// Empty when the heap has no room (the limits then clamp to nothing).
std::unique_ptr<PointerLimits> SizeLimits() {
  GlobalPtr<PointerLimits> made = MakeGlobal<PointerLimits>(20, 20, 0, 1000, 1000, 1000);
  return made ? made.Take() : nullptr;
}

}  // namespace

// With set_policy nonzero the capture policy follows the flags: flags raise a policy of 0 to 1 but
// leave another nonzero policy alone, and no flags put it back to 0. Unchanged flags return first,
// so such a call does not touch the policy whatever set_policy says.
void WidgetBase::SetGestureFlags(uint32_t flags, uint8_t set_policy) {
  if (flags == gesture_flags_) return;
  gesture_flags_ = flags;
  if (set_policy == 0) return;
  if (flags != 0 && touch_capture_policy_ == 0) touch_capture_policy_ = 1;
  if (flags == 0) touch_capture_policy_ = 0;
}

void WidgetBase::SetTouchTrackMode(uint16_t mode) {
  if (mode == one_pointer_mode_) return;
  // Two-pointer tracking needs a one-pointer mode beneath it, so switching that off ends the other
  // first. The two setters call each other, but only 0 is passed on from here and only a nonzero
  // mode from SetTwoPointerMode, so neither call comes back a second time.
  if (mode == 0 && two_pointer_mode_ != 0) SetTwoPointerMode(0);
  if (mode != 0) {
    gesture_flags_ |= kGestureTrackBit;
  } else {
    gesture_flags_ &= ~kGestureTrackBit;
  }
  one_pointer_mode_ = mode;
  // Limits are made only while there are none; those already there stay, whatever the new mode is.
  // The drag bit is tested first, so a mode of 0x300 gets the drag range. Without room on the heap
  // the pointer stays null.
  if (one_pointer_limits_ != nullptr) return;
  if ((mode & kModeDrag) != 0) {
    GlobalPtr<PointerLimits> made =
        MakeGlobal<PointerLimits>(-10000, -10000, -10000, 10000, 10000, 10000);
    if (made) one_pointer_limits_ = made.Take();
  } else if ((mode & kModeResize) != 0) {
    one_pointer_limits_ = SizeLimits();
  }
}

void WidgetBase::SetTwoPointerMode(uint16_t mode) {
  if (mode == two_pointer_mode_) return;
  if (mode != 0) {
    // A one-pointer mode must be in force before the second pointer counts, so a widget that has
    // none gets kModePassOn. A mode that is already set is kept.
    if (one_pointer_mode_ == 0) SetTouchTrackMode(kModePassOn);
    gesture_flags_ |= kGestureTwoPointerBit;
  } else {
    gesture_flags_ &= ~kGestureTwoPointerBit;
  }
  two_pointer_mode_ = mode;
  if ((mode & kModeTurn) == 0) {
    if (two_pointer_limits_ == nullptr) two_pointer_limits_ = SizeLimits();
    return;
  }
  // With the turn bit the widget takes the upper limits as its size, or a default Vector4 when it
  // has no limits. No limits are made on this path.
  if (two_pointer_limits_ != nullptr) {
    size_ = Vector4(two_pointer_limits_->max[0], two_pointer_limits_->max[1],
                    two_pointer_limits_->max[2], 0.0f);
  } else {
    size_ = Vector4();
  }
  // The size changed without ApplySize: the walks look again.
  ClearWalkClean(kWalkClean);
}

// Runs when the capture map has already changed: after the entry is stored on a capture, with
// notify 0, and after it is erased on a release, with the releaser's notify. Looking the key up in
// capture_map_ therefore tells the two apart.
void WidgetBase::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {}

namespace {

// Raises the capture callback at once, then queues the same event for the
// widget's dispatch entry.
void AnnounceCapture(WidgetBase* widget, uint32_t code, int32_t callback) {
  // One event object serves both deliveries. The callback sees it with the target route and the
  // direct phase; only afterwards is it given its target, the dispatch route and phase 4 for the
  // queue. The environment must exist, which both callers check at their start.
  WidgetEvent event(code, kEventRouteTarget, kEventPhaseDirect, 0, 0, 0, 0, 0);
  (void)widget->FireCallback(callback, &event);
  event.target = widget;
  event.kind = (event.kind & ~kEventRouteMask) | kEventRouteDispatch;
  event.SetPhase(4);
  (void)widget->environment_->event_queue().Post(event);
}

}  // namespace

// Capturing a pointer the widget already holds succeeds without a new entry or announcement, but
// still runs the recognizer step, so recognizers that are no longer on the channel are attached
// again.
int32_t WidgetBase::CaptureTouch(int32_t panel, int32_t pointer, uint8_t exclusive) {
  if (environment_ == nullptr) return kWidgetRefused;
  const int32_t key = KeyOf(panel, pointer);
  bool held = capture_map_.count(key) != 0;
  // The pointer is first freed from whoever has it, so that AcquireCapture can hand it to this
  // widget; that is skipped when this widget is the holder, which would otherwise lose its own
  // capture. These releases are not undone if the acquisition then fails.
  if (exclusive != 0) {
    if (!held) {
      (void)environment_->ReleaseCapture(static_cast<uint32_t>(panel),
                                         static_cast<uint32_t>(pointer), 0);
    }
    (void)environment_->ReleaseOtherCaptures(static_cast<uint32_t>(panel), 1, this);
  }
  bool newly = false;
  if (!held) {
    CaptureEntry* entry = environment_->AcquireCapture(static_cast<uint32_t>(panel),
                                                       static_cast<uint32_t>(pointer), this);
    if (entry == nullptr) return kWidgetRefused;
    capture_map_[key] = entry;
    newly = true;
  }
  if (panel == 0) {
    // The size already includes the pointer just captured. The first pointer gets every recognizer
    // the flags name, later ones only the two tracking kinds: with flags 0x33 the first is watched
    // for taps, tracking and two-pointer tracking, the second for 0x10 and 0x20 alone.
    if (capture_map_.size() == 1 && gesture_flags_ != 0) {
      AttachRecognizers(panel, pointer, gesture_flags_);
    } else if (capture_map_.size() > 1) {
      if ((gesture_flags_ & kGestureTrackBit) != 0) {
        AttachRecognizers(panel, pointer, kGestureTrackBit);
      }
      if ((gesture_flags_ & kGestureTwoPointerBit) != 0) {
        AttachRecognizers(panel, pointer, kGestureTwoPointerBit);
      }
    }
  }
  // The announcement comes last, so a handler finds the map entry and the recognizers in place.
  if (newly) {
    OnTouchCaptureChanged(panel, pointer, 0);
    AnnounceCapture(this, kCaptureStarted, kCaptureStartedCallback);
  }
  return kWidgetOk;
}

int32_t WidgetBase::ReleaseTouchCapture(int32_t panel, int32_t pointer, uint8_t notify) {
  if (capture_map_.count(KeyOf(panel, pointer)) == 0) return kWidgetRefused;
  return ReleaseCaptureEntry(KeyOf(panel, pointer), notify);
}

// The shared end of ReleaseTouchCapture, ReleaseAllCaptures and DropTouch. The order matters:
// manipulation, entry, map, listeners, and only then the handlers, which so see the pointer as
// released.
int32_t WidgetBase::ReleaseCaptureEntry(int32_t key, uint8_t notify) {
  auto it = capture_map_.find(key);
  if (it == capture_map_.end() || environment_ == nullptr || it->second == nullptr) {
    return kWidgetRefused;
  }
  CaptureEntry* entry = it->second;
  // A manipulation is matched to its capture by the entry's address, so it has to end while the
  // map still leads to that entry.
  if (first_manipulation_ != nullptr && first_manipulation_->capture == entry) {
    (void)EndManipulation(first_manipulation_);
  } else if (second_manipulation_ != nullptr && second_manipulation_->capture == entry) {
    (void)EndManipulation(second_manipulation_);
  }
  if (entry->owner == nullptr) return kWidgetRefused;
  // Undoes KeyOf: 259 gives panel 1 and pointer 3.
  const int32_t panel = key >> 8;
  const int32_t pointer = key & 0xFF;
  *entry = CaptureEntry();
  capture_map_.erase(key);
  if (notify != 0) {
    (void)TouchPanel::AddFlags(panel, 1u << pointer);
    // With notify set, the pointer's listeners are removed from its channel as well; with 0 they
    // stay attached.
    if (ListenerTable* source = environment_->TouchSource(panel); source != nullptr) {
      (void)source->RemoveAllOf(pointer, 0);
    }
  }
  OnTouchCaptureChanged(panel, pointer, notify);
  AnnounceCapture(this, kCaptureEnded, kCaptureEndedCallback);
  return kWidgetOk;
}

int32_t WidgetBase::ReleaseAllCaptures(uint8_t notify) {
  if (capture_map_.empty()) return kWidgetRefused;
  // ReleaseCaptureEntry erases from capture_map_, which would invalidate the iterator of a loop
  // over the map, so the keys are copied first. A key that a handler has released in the meantime
  // is refused, and that result is ignored.
  std::vector<int32_t> keys;
  keys.reserve(capture_map_.size());
  for (const auto& [key, entry] : capture_map_) keys.push_back(key);
  for (int32_t key : keys) (void)ReleaseCaptureEntry(key, notify);
  return kWidgetOk;
}

// Drops everything silently: no callback, no queued event, no layout request. The ownership tests
// matter because entries and records are storage shared through pointers; one that now serves
// another widget must not be reset.
void WidgetBase::ForgetCaptures() {
  for (auto& [key, entry] : capture_map_) {
    if (entry != nullptr && entry->owner == this) *entry = CaptureEntry();
  }
  capture_map_.clear();
  for (ManipulationRecord* record : {first_manipulation_, second_manipulation_}) {
    if (record != nullptr && record->owner == this) *record = ManipulationRecord();
  }
  first_manipulation_ = second_manipulation_ = nullptr;
  if (two_pointer_state_ != nullptr && two_pointer_state_->widget == this) {
    *two_pointer_state_ = TwoPointerState();
  }
  two_pointer_state_ = nullptr;
}

int32_t WidgetBase::CaptureTouchWithMode(int32_t panel, int32_t pointer, uint16_t mode) {
  // Kept for EndManipulation, which restores it when the last manipulation ends; a negative value
  // there means that nothing is saved.
  saved_one_pointer_mode_ = static_cast<int16_t>(one_pointer_mode_);
  SetTouchTrackMode(mode);
  if (CaptureTouch(panel, pointer, 0) < 0) return kWidgetRefused;
  const int32_t key = KeyOf(panel, pointer);
  if (BeginManipulation(capture_map_[key]) != nullptr) return kWidgetOk;
  (void)ReleaseCaptureEntry(key, 0);
  return kWidgetRefused;
}

// With release set the capture goes too; without it only the manipulation riding on this pointer
// ends and the pointer stays captured. The tracking listener is removed in both cases, even when
// the answer is then a refusal because no manipulation uses the pointer.
int32_t WidgetBase::DropTouch(int32_t panel, int32_t pointer, uint8_t release) {
  const int32_t key = KeyOf(panel, pointer);
  auto it = capture_map_.find(key);
  if (it == capture_map_.end()) return kWidgetRefused;
  CaptureEntry* entry = it->second;
  RemoveTouchListeners(panel, pointer, kGestureTrackBit);
  if (release != 0) return ReleaseCaptureEntry(key, 0);
  if (first_manipulation_ == nullptr) return kWidgetRefused;
  if (first_manipulation_->capture == entry) return EndManipulation(first_manipulation_);
  if (second_manipulation_ != nullptr && second_manipulation_->capture == entry) {
    return EndManipulation(second_manipulation_);
  }
  return kWidgetRefused;
}

namespace {

// The layouters of the parent and the widget run again when the widget
// takes part in layout with manipulated values.
void RequestManipulationLayout(WidgetBase* w) {
  // Both parts are required: 0x0801 passes, while 0x0800 or 0x0001 alone does not.
  if ((w->relayout_filter_ & 0x00FF) == 0 || (w->relayout_filter_ & 0x0800) == 0) return;
  if (w->parent_ != nullptr && w->parent_->layouter_function_ != nullptr) {
    w->parent_->layouter_function_->state[0] |= 1;
  }
  if (w->layouter_function_ != nullptr) w->layouter_function_->state[0] |= 1;
}

void FreeRecord(ManipulationRecord* record) {
  if (record->owner != nullptr) *record = ManipulationRecord();
}

}  // namespace

int32_t WidgetBase::EndManipulation(ManipulationRecord* record) {
  if (environment_ == nullptr || record == nullptr) return kWidgetRefused;
  if (two_pointer_state_ != nullptr) {
    // The survivor has to end up in first_manipulation_, so ending the first one swaps the two and
    // the code below always frees the second.
    if (record == first_manipulation_) {
      std::swap(first_manipulation_, second_manipulation_);
    } else if (record != second_manipulation_) {
      return kWidgetRefused;
    }
    if (second_manipulation_ != nullptr) FreeRecord(second_manipulation_);
    second_manipulation_ = nullptr;
    environment_->two_pointer_state_ = TwoPointerState();
    two_pointer_state_ = nullptr;
    RequestManipulationLayout(this);
    ManipulationRecord* first = first_manipulation_;
    if (first != nullptr && ValidPointer(first->panel, first->pointer)) {
      TouchRay& ray = environment_->pointers_[first->panel][first->pointer].ray;
      // RebaseManipulation refuses a ray whose panel and pointer differ from the record's, so both
      // are stamped on it before the call. The remaining pointer then gets a fresh hit from its
      // present ray instead of keeping the one from before.
      ray.panel = first->panel;
      ray.pointer = first->pointer;
      (void)RebaseManipulation(first, &ray);
    }
    return kWidgetOk;
  }
  if (first_manipulation_ == nullptr) return kWidgetOk;
  if (record != first_manipulation_) return kWidgetRefused;
  FreeRecord(first_manipulation_);
  first_manipulation_ = nullptr;
  RequestManipulationLayout(this);
  // Reached only when the last manipulation ends, since the two-pointer branch returns earlier. A
  // saved mode of 0 also switches two-pointer tracking off, through SetTouchTrackMode.
  if (saved_one_pointer_mode_ >= 0) {
    SetTouchTrackMode(static_cast<uint16_t>(saved_one_pointer_mode_));
    saved_one_pointer_mode_ = -1;
  }
  return kWidgetOk;
}

int32_t WidgetBase::RebaseManipulation(ManipulationRecord* record, TouchRay* touch_record) {
  if (record == nullptr || touch_record == nullptr || record->panel != touch_record->panel ||
      record->pointer != touch_record->pointer) {
    return kWidgetRefused;
  }
  // The first manipulation's guide plane serves both pointers, so their hits lie in one plane and
  // can be compared; the record's own plane is used only when there is no first.
  const ManipulationRecord* plane = first_manipulation_ != nullptr ? first_manipulation_ : record;
  HitRecord hit;
  if (IntersectRay(touch_record->origin, touch_record->point, plane->guidePoint,
                   plane->guideNormal, &hit) < 0) {
    // A ray along the plane keeps the grab it had.
    return kWidgetOk;
  }
  record->hit = hit;
  return kWidgetOk;
}

void TouchRay::Update(const Matrix4& camera_world, float view_distance) {
  // The local x is negated before the camera transform. With an identity camera, x = 2, y = 1 and
  // a distance of 10, the point is (-2, 1, 10) and the origin (0, 0, 0); hit tests read them as t
  // = 1 and t = 0 of the ray.
  point = camera_world * Vector4(-x, y, view_distance, 1.0f);
  origin = camera_world.Column(3);
  valid = 1;
  this->viewDistance = view_distance;
  for (int32_t c = 0; c < 3; ++c) cameraAxes[c] = camera_world.Column(c);
  originAgain = origin;
}

}  // namespace qel::widget
