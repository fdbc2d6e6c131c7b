// The widget core's process-wide structures: the tree-operation queue, the
// pending and unlock maps of timers, the deferred draw-object releases, the
// deferred animation adds, the widget counters and the deletion delay.
//
// All of them live on the main-loop thread, except deletingCount, which a
// plugin being unloaded polls from its job thread until it is 0. Each is
// emptied at process exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/draw_obj_hooks.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

struct TreeOperationEntry {
  uintptr_t target;  // a widget, or a word
  WidgetBase* widget;
  uintptr_t sibling;  // a widget, or a word
  int32_t op;
};

struct DeferredAdd {
  WidgetBase* widget;
  uint32_t key;
  uint32_t mode;
  WidgetAnimation* animation;  // owned until replayed
};

class WidgetGlobals {
 public:
  static std::list<TreeOperationEntry>& TreeOperations();
  // Deferred deletion and suspension timers, by widget.
  static std::map<WidgetBase*, std::unique_ptr<Timer>>& PendingMap();
  // Timed input locks, by widget.
  static std::map<WidgetBase*, std::unique_ptr<Timer>>& UnlockMap();
  // Draw objects replaced during a frame, kept alive until the next one.
  static std::vector<SharedRef<DrawObj>>& DeferredReleases();
  // The widget that asked for the touch margins of this frame, or none.
  static WidgetBase*& TouchMarginCandidate();
  static std::list<DeferredAdd>& DeferredAdds();
  // Widgets destroyed while they had no parent: no layer root's countdown
  // reaches them, so the environment's update counts them down on their
  // own (a shared helper widget such as the rear-panel supplier of scroll
  // views lives outside every page).
  static std::vector<WidgetBase*>& DetachedDeletions();

  static std::atomic<int32_t>& WidgetCount();
  static std::atomic<int32_t>& DeletingCount();
  // Frames a destroyed widget waits before it is freed: 1 until an
  // environment sets it.
  static int32_t DeletionDelay();
  static void SetDeletionDelay(int32_t frames);

  // Forgets every entry that names the widget (it is being freed).
  static void ForgetWidget(WidgetBase* widget);
};

// The per-frame housekeeping the environment runs: the queued tree
// operations, and one step of every pending-map timer.
void RunTreeOperations();
void ProcessPendingWidgetDeletes();
// One countdown step of every detached destroyed widget; those freed leave
// the list.
void CountDownDetachedDeletions();
// A one-shot timer of ms milliseconds on the curve, as the widget core
// makes its own. Empty when the heap has no room: the change it would time
// then happens at once.
std::unique_ptr<Timer> NewWidgetTimer(float ms, uint32_t curve = 0);
// Any timer, empty in the same way.
std::unique_ptr<Timer> TimerOrNone(uint32_t curve, uint32_t mode, int32_t repeat, float ms,
                                   const float* params);

// The front panel's touch margin for this frame, then the draw objects
// replaced during the last frame are let go.
void UpdateTouchMargins();
// v enlarged by this frame's touch margin (its y raised to the minimum
// height when below the threshold).
Vector4 AddTouchMargin(const Vector4& v);

// This frame's touch margin, for a walk that enlarges many sizes.
struct TouchMargin {
  Vector4 margin;
  float minHeightThreshold = 0.0f;
  float minHeight = 0.0f;

  Vector4 Add(const Vector4& v) const {
    Vector4 r(v.x + margin.x, v.y + margin.y, v.z + margin.z, v.w + margin.w);
    if (v.y < minHeightThreshold) r.y = minHeight;
    return r;
  }
};
const TouchMargin& CurrentTouchMargin();

}  // namespace qel::widget
