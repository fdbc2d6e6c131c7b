// The environment's input dispatch and routing, its layer map of root
// widgets, the touch watchers and regions, and the touch bookkeeping.
#include <algorithm>
#include <cmath>

#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr char kRootWidgetName[] = "root_widget";
constexpr int32_t kMaxLayer = 0xFFFF;
// Smaller camera angles count as zero, so an upright camera leaves the touch coordinates exactly
// as they came, without a round trip through float.
constexpr float kMinCameraAngle = 0.001f;
constexpr float kFullyShown = 0.95f;
constexpr float kShown = 0.02f;
// One of these flags is enough for Reachable to refuse a widget, even a fully shown one.
constexpr uint8_t kNotHitTestable =
    kFlag2MarkedForDeletion | kFlag2Suspended | kFlag2WaitsForChildren;

// The panel sits in bits 20 to 23 of data and the pointer in the low byte: 0x00100003 is panel 1,
// pointer 3. They can reach 15 and 255, so they need a range check before they index pointers_.
uint32_t Panel(const WidgetEvent& event) { return (event.data >> 20) & 0xF; }
uint32_t Pointer(const WidgetEvent& event) { return event.data & 0xFF; }
// Masking the low four bits lets a whole family of codes match at once: 0x21 and 0x22 both reduce
// to 0x20.
bool IsTouch(const WidgetEvent& event) {
  const uint32_t code = event.Code();
  return (code & 0xFFF0) == kEventTouch || (code & 0xFFF0) == kEventPanelTouch;
}
bool IsRearPanelTouch(const WidgetEvent& event) {
  return (event.Code() & 0xFFF0) == kEventPanelTouch && Panel(event) == 1;
}

bool Reachable(const WidgetBase* w) {
  return (w->state_flags1_ & kFlag1InputReachable) != 0 &&
         w->cumulative_show_ratio_ >= kFullyShown && (w->state_flags2_ & kNotHitTestable) == 0;
}

// Answers -1 for no widget or no page, which is below every layer AddRootWidget accepts.
int32_t LayerOf(WidgetBase* widget) {
  PageInterface* page = widget != nullptr ? widget->GetScreenPage() : nullptr;
  return page != nullptr ? page->GetLayer() : -1;
}

}  // namespace

// Runs until the held lists and the queue are empty, so events added by handlers on the way are
// handled in the same call. The route bits are tested from the lowest up and the first match wins:
// while there are screens, route 6 goes to them and not to the target.
void Environment::DispatchInput() {
  WidgetGlobals::SetDeletionDelay(1);
  bool touched = false;
  WidgetEvent event;
  for (;;) {
    // Held events go first, the deferred ones before the pending ones. The queue is popped only
    // when both lists are empty, and a nonzero answer from Pop ends the loop.
    if (!deferred_events_.TakeBack(&event) && !pending_events_.TakeBack(&event) &&
        event_queue_.Pop(&event) != 0) {
      break;
    }
    const uint32_t route = event.Route();
    bool skip_listeners = false;
    if ((route & 1) != 0) {
      WidgetBase* widget = event.target;
      // The top four bits of data pick whose focus widget stands in for a missing target. If there
      // is none either, the listeners still run.
      if (widget == nullptr) widget = GetFocusWidget(static_cast<int32_t>(event.data >> 28));
      if (widget != nullptr) {
        event.SetPhase(4);
        (void)widget->HandleEventAndBubble(&event);
      }
    } else if ((route & 2) != 0 && !screens_.empty()) {
      const bool touch = IsTouch(event);
      int32_t result = 0;
      size_t offered = screens_.size();
      // Screens are asked from the last to the first, and a positive result keeps the event from
      // the screens before it.
      for (size_t i = screens_.size(); i-- > 0;) {
        PageInterface* screen = screens_[i];
        // Each screen gets a fresh copy because the rotation below overwrites the coordinates.
        // Without it one camera's angle would add to the next, and TranslateTouch would not see
        // the original touch.
        WidgetEvent copy = event;
        if (touch) {
          if (CameraInterface* camera = screen->GetScreenCamera(); camera != nullptr) {
            const float a = camera->GetAngle(0);
            if (std::fabs(a) >= kMinCameraAngle) {
              // The coordinates are signed values kept in unsigned fields, hence the casts through
              // int32_t both ways. With a quarter turn, (10, 0) becomes (0, 10).
              const float x = static_cast<float>(static_cast<int32_t>(copy.param[0]));
              const float y = static_cast<float>(static_cast<int32_t>(copy.param[1]));
              copy.param[0] = static_cast<uint32_t>(
                  static_cast<int32_t>(x * std::cos(a) - y * std::sin(a)));
              copy.param[1] = static_cast<uint32_t>(
                  static_cast<int32_t>(y * std::cos(a) + x * std::sin(a)));
            }
          }
        }
        result = screen->DispatchTouchEvent(&copy);
        offered = i;
        if (result > 0) break;
      }
      if (touch) {
        touched = true;
        TranslateTouch(&event);
        // offered reaches 0 only when the front screen was asked too, so here no screen took the
        // touch and the front one answered exactly 0. An empty hit is then tracked on the front
        // screen.
        if (offered == 0 && result == 0) {
          HitRecord empty;
          // A new HitRecord holds an all-zero quaternion, which is not a rotation, so the empty
          // hit is given the identity.
          empty.worldRotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
          (void)screens_.front()->TrackTouchHit(&event, Panel(event), Pointer(event), &empty);
        }
      }
    } else if ((route & 4) != 0) {
      if (event.target == nullptr) {
        skip_listeners = true;
      } else {
        (void)event.target->DispatchEvent(&event);
      }
    } else if ((route & 8) != 0) {
      if (event.target == nullptr) {
        skip_listeners = true;
      } else {
        (void)event.target->FireDeferredCallback(&event);
      }
    }
    // Listeners run after each event, handled or not, except a target-routed one that has no
    // target.
    if (!skip_listeners) (void)InputManager::DispatchToListenersB(1);
  }
  // A call that brought no touch for the screens blanks the current hits, so TranslateTouch cannot
  // later take its layer from an old one. previousHit is left alone.
  if (!touched) {
    for (auto& panel : pointers_) {
      for (PointerTouchState& state : panel) state.hit = HitRecord();
    }
  }
  WidgetGlobals::SetDeletionDelay(2);
}

// Passes a touch on to watchers that lie outside what was hit. It reads hit_log_, ancestor_list_
// and the pointer's hit, so it must run after the screens were offered the touch. The redirected
// event goes back into event_queue_, which the running DispatchInput loop still drains.
void Environment::TranslateTouch(WidgetEvent* event) {
  if (CurrentWatchers().IsEmpty()) return;
  if (touch_restriction_widget_ == nullptr && pass_through_watcher_ == nullptr) return;
  const uint32_t panel = Panel(*event);
  const uint32_t pointer = Pointer(*event);
  // A captured pointer belongs to its owner, so watchers hear nothing of it. The range tests must
  // stay in front of the array access.
  if (panel < 2 && pointer < 8 && pointers_[panel][pointer].capture.owner != nullptr) return;
  const uint32_t sub = event->Code();
  uint32_t translated = sub;
  if (sub == 0x21 || sub == 0x41) translated = kStateEventTouchPressed;
  if (sub == 0x22 || sub == 0x42) translated = kStateEventTouchReleased;
  event->kind = (event->kind & ~kEventCodeMask) | translated;
  // Without a hit widget no watcher is ruled out by its layer. After a hit on layer 5, a watcher
  // on layer 7 is ruled out while one on layer 3 can still hear of it.
  int32_t top_layer = kMaxLayer;
  if (pointer < 8 && pointers_[0][pointer].hit.widget != nullptr) {
    top_layer = LayerOf(pointers_[0][pointer].hit.widget);
  }
  auto in_ancestors = [this](WidgetBase* w) {
    return std::find(ancestor_list_.begin(), ancestor_list_.end(), w) != ancestor_list_.end();
  };
  HitRecord scratch;
  // For a touch that one watcher takes alone: the recorded hits and the undelivered pending events
  // are dropped, while deferred_events_ is kept.
  auto drop_touch_state = [this, pointer]() {
    hit_log_.clear();
    ancestor_list_.clear();
    pending_events_.Clear();
    if (pointer < 8) pointers_[0][pointer].hit = HitRecord();
  };
  const bool rear = IsRearPanelTouch(*event);
  // With no pass-through watcher sorted ahead of it, the restriction widget is the only receiver
  // and the list need not be walked. Rear panel touches go to no watcher, here or in the loop
  // below.
  if (touch_restriction_widget_ != nullptr && pass_through_watcher_ == nullptr) {
    WidgetBase* w = touch_restriction_widget_;
    // A touch on a child puts the watcher in ancestor_list_, and a touch on the watcher itself
    // puts it in hit_log_. Both must be tested to know that the touch fell outside.
    if (rear || LayerOf(w) > top_layer || in_ancestors(w) || FindTouchCapture(&scratch, w) == 0) {
      return;
    }
    event->target = w;
    event->kind = (event->kind & ~kEventRouteMask) | kEventRouteDispatch;
    drop_touch_state();
    WidgetEvent pattern;
    pattern.kind = 0x44;
    (void)event_queue_.RemoveMatching(pattern, 1);
    pattern.kind = 0x25;
    (void)event_queue_.RemoveMatching(pattern, 1);
    (void)event_queue_.PostFront(*event);
    return;
  }
  Array<WatchEntry>& watchers = CurrentWatchers();
  for (int32_t i = 0; i < watchers.Count(); ++i) {
    const WatchEntry entry = watchers[i];
    WidgetBase* w = entry.widget;
    // An unreachable watcher is passed over and the walk goes on, whereas a failed test on the
    // next line ends it: in key order, the watchers after one that is above the hit layer are not
    // below it.
    if (w == nullptr || !Reachable(w) || rear) continue;
    if (LayerOf(w) > top_layer || in_ancestors(w) || FindTouchCapture(&scratch, w) == 0) return;
    event->target = w;
    event->kind = (event->kind & ~kEventRouteMask) | kEventRouteDispatch;
    // A pass-through watcher gets its copy and the walk continues; the first one with passThrough
    // 0 takes the touch and ends it.
    if (entry.passThrough == 0) drop_touch_state();
    (void)event_queue_.Post(*event);
    if (entry.passThrough == 0) return;
  }
}

// ---- Root widgets.

int32_t Environment::AddRootWidget(PageInterface* page, int32_t layer, WidgetBase* sibling) {
  if (page == nullptr || layer < 0 || layer > kMaxLayer) return kWidgetRefused;
  // Indexing adds a null entry for a layer not seen before, so a failed creation has to erase it
  // again. root refers into the map and must not be used after that erase.
  WidgetBase*& root = layer_map_[layer];
  if (root == nullptr) {
    GlobalPtr<WidgetBase> made_root = MakeGlobal<WidgetBase>(nullptr);
    if (made_root == nullptr) {
      // No room for the layer's root: the page stays where it was.
      layer_map_.erase(layer);
      return kWidgetNoMemory;
    }
    // From here the map slot holds the bare pointer and made_root no longer frees the widget. The
    // new root is set as its own screen.
    root = made_root.Detach();
    (void)root->SetScreen(root);
    (void)root->SetEnvironment(this);
    root->id_ = ResourceId(kRootWidgetName);
  }
  (void)page->SetParent(root, sibling);
  draw_order_dirty_ = 1;
  return kWidgetOk;
}

int32_t Environment::RemoveRootWidget(PageInterface* page) {
  if (page == nullptr) return kWidgetRefused;
  const int32_t layer = page->GetLayer();
  if (layer < 0) return kWidgetRefused;
  auto it = layer_map_.find(layer);
  // The page's layer normally leads straight to its root; the search by ancestry serves a layer
  // without one. A root left without pages stays in the map for the next page of that layer.
  if (it != layer_map_.end() && it->second != nullptr) {
    (void)it->second->RemoveChild(page);
  } else {
    WidgetBase* owner = nullptr;
    for (auto& [l, root] : layer_map_) {
      if (root != nullptr && root->IsAncestorOf(page, 2) != nullptr) {
        owner = root;
        break;
      }
    }
    if (owner == nullptr) return kWidgetRefused;
    (void)owner->RemoveChild(page);
  }
  draw_order_dirty_ = 1;
  return kWidgetOk;
}

// ---- Touch watchers.

int32_t Environment::ComputeWatchKey(WatchEntry* out, WidgetBase* widget, const WatchEntry* entries,
                                     int32_t count) {
  PageInterface* screen = widget != nullptr ? widget->GetScreenPage() : nullptr;
  if (screen == nullptr) return -1;
  const int32_t layer = screen->GetLayer();
  auto it = layer_map_.find(layer);
  if (it == layer_map_.end() || it->second == nullptr || it->second->child_count_ == 0) return -1;
  *out = WatchEntry{widget, 0, layer, 0, 255, 0};
  // Counts from the last child backwards: with children A, B, C, the page C gets 0 and A gets 2.
  int32_t index = 0;
  WidgetBase* child = it->second->last_child_;
  for (; child != nullptr && child != screen; child = child->previous_sibling_) ++index;
  if (child == nullptr) return -1;
  out->screenIndex = index;
  const int64_t base = static_cast<int64_t>(layer) * 65536 + index * 256;
  for (int32_t i = 0; i < count; ++i) {
    if (entries[i].widget == widget) return -1;
    // A newer watcher on the same page sorts before the older ones. On layer 2 with index 1, base
    // is 131328: the first watcher gets subOrder 255 and key 131583, the next finds a difference
    // of 255 and gets 254 and key 131582. At 0 the number stays 0.
    const int64_t difference = static_cast<int64_t>(entries[i].key) - base;
    if (difference >= 0 && difference <= 255) {
      out->subOrder = difference == 0 ? 0 : static_cast<int32_t>(difference - 1);
      break;
    }
  }
  out->key = static_cast<uint32_t>(base + out->subOrder);
  return static_cast<int32_t>(out->key);
}

namespace {

// Watchers with equal keys keep their present order, so the sort must stay stable.
void SortWatchers(Array<WatchEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const WatchEntry& a, const WatchEntry& b) { return a.key < b.key; });
}

}  // namespace

int32_t Environment::InsertTouchWatcher(WidgetBase* widget, uint32_t pass_through) {
  Array<WatchEntry>& entries = CurrentWatchers();
  // ComputeWatchKey stops at the first entry of the same page, which has to be the one with the
  // lowest key, so the list is sorted before it is read.
  if (touch_watchers_.sorted == 0) SortWatchers(entries);
  WatchEntry entry;
  if (ComputeWatchKey(&entry, widget, entries.Data(), entries.Count()) < 0) return -1;
  entry.passThrough = pass_through;
  if (!entries.PushBack(entry)) return -1;
  // The new entry sits at the end whatever its key is; sorting is left to the caller or the next
  // UpdateTouchWatchers.
  touch_watchers_.sorted = 0;
  return static_cast<int32_t>(entry.key);
}

int32_t Environment::AddTouchWatcher(WidgetBase* widget, uint32_t pass_through) {
  if (widget == nullptr || pass_through > 1) return kWidgetRefused;
  if (InsertTouchWatcher(widget, pass_through) < 0) return kWidgetRefused;
  Array<WatchEntry>& entries = CurrentWatchers();
  SortWatchers(entries);
  touch_watchers_.sorted = 1;
  // Only a watcher that sorts to the very front asks for the focus.
  if (entries[0].widget == widget) (void)widget->SetFocus(1, 0);
  return kWidgetOk;
}

int32_t Environment::RemoveTouchWatcher(WidgetBase* widget) {
  Array<WatchEntry>& entries = CurrentWatchers();
  if (widget == nullptr || entries.IsEmpty()) return kWidgetRefused;
  for (int32_t i = 0; i < entries.Count(); ++i) {
    if (entries[i].widget == widget) {
      (void)entries.EraseRange(i, i + 1);
      touch_watchers_.sorted = 0;
      return kWidgetOk;
    }
  }
  return kWidgetRefused;
}

// Picks the two widgets TranslateTouch works with: the first counting watcher that restricts
// touches, and the first pass-through one sorted before it.
void Environment::UpdateTouchWatchers() {
  Array<WatchEntry>& entries = CurrentWatchers();
  if (touch_watchers_.sorted == 0) {
    SortWatchers(entries);
    touch_watchers_.sorted = 1;
  }
  WidgetBase* restriction = nullptr;
  WidgetBase* pass_through = nullptr;
  for (const WatchEntry& entry : entries) {
    WidgetBase* w = entry.widget;
    if (w == nullptr) continue;
    // This is looser than Reachable: a widget faded in to 0.5, or a suspended one, already
    // restricts touches although it cannot receive them yet.
    const bool counts = Reachable(w) || w->cumulative_show_ratio_ >= kShown ||
                        (w->state_flags2_ & (kFlag2Suspended | kFlag2WaitsForChildren)) != 0;
    if (!counts) continue;
    // Ending here means pass_through stays null unless a pass-through watcher comes first in key
    // order.
    if (entry.passThrough == 0) {
      restriction = w;
      break;
    }
    if (pass_through == nullptr) pass_through = w;
  }
  // The touch panel is called only when a restriction begins or ends; changing from one
  // restricting widget to another calls neither function.
  if (restriction != nullptr) {
    if (touch_restriction_widget_ == nullptr) TouchPanel::BumpCounter(1);
    touch_restriction_widget_ = restriction;
  } else if (touch_restriction_widget_ != nullptr) {
    TouchPanel::HasNewReport(1);
    touch_restriction_widget_ = nullptr;
  }
  pass_through_watcher_ = pass_through;
}

// ---- Touch regions.

int32_t Environment::AddTouchRegion(WidgetBase* widget) {
  // Takes the lowest free slot. The mask, not the pointer, tells whether a slot is taken, and a
  // seventh region is refused.
  for (int32_t i = 0; i < 6; ++i) {
    if ((touch_region_mask_ & (1u << i)) != 0) continue;
    region_widgets_[i] = widget;
    touch_region_mask_ |= 1u << i;
    return kWidgetOk;
  }
  return kWidgetRefused;
}

void Environment::RemoveTouchRegion(WidgetBase* widget) {
  // Goes on after a match, so a widget that was added twice gives up both slots.
  for (int32_t i = 0; i < 6; ++i) {
    if ((touch_region_mask_ & (1u << i)) != 0 && region_widgets_[i] == widget) {
      touch_region_mask_ &= ~(1u << i);
      region_widgets_[i] = nullptr;
    }
  }
}

// The previous mask lets a freed slot be switched off once: going from mask 5 to mask 1, slot 2 is
// set only in the old mask and is disabled here.
void Environment::UpdateTouchRegions() {
  if (touch_region_mask_ == 0 && previous_touch_region_mask_ == 0) return;
  for (int32_t i = 0; i < 6; ++i) {
    const uint32_t bit = 1u << i;
    if ((touch_region_mask_ & bit) != 0) {
      WidgetBase* w = region_widgets_[i];
      // A region follows its widget: the rectangle is sent again on each update while the widget
      // shows, and the region is disabled, not freed, while it is hidden.
      if (w != nullptr && w->cumulative_show_ratio_ >= kShown) {
        (void)TouchPanel::SetRegion(0, i, w->GetScreenRect());
        (void)TouchPanel::EnableRegion(0, i, true);
      } else {
        (void)TouchPanel::EnableRegion(0, i, false);
      }
    } else if ((previous_touch_region_mask_ & bit) != 0) {
      (void)TouchPanel::EnableRegion(0, i, false);
    }
  }
  previous_touch_region_mask_ = touch_region_mask_;
}

// ---- Hits, captures and manipulations.

int32_t Environment::RecordTouchHit(uint32_t panel, uint32_t pointer, HitRecord* record,
                                    uint8_t at_back) {
  if (record == nullptr) return kWidgetRefused;
  record->panel = static_cast<int32_t>(panel);
  record->pointer = static_cast<int32_t>(pointer);
  // FindTouchCapture searches from the back, so a record added there is found before older ones of
  // the same widget, and one added at the front after them.
  if (at_back != 0) {
    hit_log_.push_back(*record);
  } else {
    hit_log_.push_front(*record);
  }
  // Starts at the parent, so the widget itself is not added. Removing before adding keeps each
  // ancestor once, and the outermost ends up in front: parent P and grandparent G give G, P.
  for (WidgetBase* a = record->widget != nullptr ? record->widget->parent_ : nullptr; a != nullptr;
       a = a->parent_) {
    ancestor_list_.remove(a);
    ancestor_list_.push_front(a);
  }
  return kWidgetOk;
}

int32_t Environment::FindTouchCapture(HitRecord* out, WidgetBase* widget) const {
  for (auto it = hit_log_.rbegin(); it != hit_log_.rend(); ++it) {
    if (it->widget == widget) {
      if (out != nullptr) *out = *it;
      return kWidgetOk;
    }
  }
  return kWidgetRefused;
}

// Clears only the widget pointers, so no pointer state keeps naming this widget; the points and
// other values of the hits stay.
void Environment::ForgetWidgetHits(WidgetBase* widget) {
  for (auto& panel : pointers_) {
    for (PointerTouchState& state : panel) {
      if (state.hit.widget == widget) state.hit.widget = nullptr;
      if (state.previousHit.widget == widget) state.previousHit.widget = nullptr;
    }
  }
}

// Gives the pointer to the widget, taking it from another owner if need be. The result points into
// pointers_, so it is shared state and not the caller's to free.
CaptureEntry* Environment::AcquireCapture(uint32_t panel, uint32_t pointer, WidgetBase* widget) {
  if (widget == nullptr || panel >= 2 || pointer >= 8) return nullptr;
  PointerTouchState& state = pointers_[panel][pointer];
  WidgetBase* other = state.capture.owner;
  // The old owner's listeners are removed before it is told to let go, with notify 0. The same
  // widget asking again skips this and just gets its entry rewritten.
  if (other != nullptr && other != widget) {
    if (ListenerTable* source = TouchSource(static_cast<int32_t>(panel)); source != nullptr) {
      (void)source->RemoveAllOf(static_cast<int32_t>(pointer), reinterpret_cast<uintptr_t>(other));
    }
    (void)other->ReleaseTouchCapture(static_cast<int32_t>(panel), static_cast<int32_t>(pointer), 0);
  }
  // Written after the old owner's release, so nothing that call does to the entry can undo the new
  // ownership.
  state.capture = CaptureEntry{state.ray.panel, state.ray.pointer, widget, &state.ray};
  return &state.capture;
}

// Does not clear capture.owner itself but leaves the release to the owner and returns its answer.
// Refused when the pointer is free.
int32_t Environment::ReleaseCapture(uint32_t panel, uint32_t pointer, uint8_t notify) {
  if (panel >= 2 || pointer >= 8) return kWidgetRefused;
  WidgetBase* owner = pointers_[panel][pointer].capture.owner;
  if (owner == nullptr) return kWidgetRefused;
  if (ListenerTable* source = TouchSource(static_cast<int32_t>(panel)); source != nullptr) {
    (void)source->RemoveAllOf(static_cast<int32_t>(pointer), reinterpret_cast<uintptr_t>(owner));
  }
  return owner->ReleaseTouchCapture(static_cast<int32_t>(panel), static_cast<int32_t>(pointer),
                                    notify);
}

int32_t Environment::ReleaseOtherCaptures(uint32_t panel, uint8_t notify, WidgetBase* widget) {
  if (panel >= 2) return kWidgetRefused;
  for (int32_t pointer = 0; pointer < kTouchPointers; ++pointer) {
    WidgetBase* owner = pointers_[panel][pointer].capture.owner;
    // The given widget keeps its captures; passing null releases every capture of the panel.
    if (owner == nullptr || owner == widget) continue;
    if (ListenerTable* source = TouchSource(static_cast<int32_t>(panel)); source != nullptr) {
      (void)source->RemoveAllOf(pointer, reinterpret_cast<uintptr_t>(owner));
    }
    (void)owner->ReleaseTouchCapture(static_cast<int32_t>(panel), pointer, notify);
  }
  return kWidgetOk;
}

// Starts a manipulation for a captured pointer. An entry still at its default of panel -1, or
// without an owner, gives null.
ManipulationRecord* Environment::AcquireManipulation(CaptureEntry* entry) {
  if (entry == nullptr || entry->owner == nullptr) return nullptr;
  if (entry->panel < 0 || entry->panel >= 2 || entry->pointer < 0 || entry->pointer >= 8) {
    return nullptr;
  }
  ManipulationRecord& record = pointers_[entry->panel][entry->pointer].manipulation;
  // One manipulation per pointer: a second request is refused while the record has an owner, even
  // for the same widget.
  if (record.owner != nullptr) return nullptr;
  // Resetting the whole record first clears the points of the last manipulation and restores the
  // default guide and last values.
  record = ManipulationRecord();
  record.capture = entry;
  record.panel = entry->panel;
  record.pointer = entry->pointer;
  record.owner = entry->owner;
  return &record;
}

}  // namespace qel::widget
