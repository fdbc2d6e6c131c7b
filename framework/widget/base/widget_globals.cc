/*
 * Keeps the widget core's shared queues, maps and counters in one lazily built object and hands
 * out references to them, so callers change the stored data directly. Tree operations, deferred
 * animation adds and detached deletions pile up here until other code works through them. They
 * hold bare widget pointers, so ForgetWidget has to run before a widget's memory goes away. The
 * timer makers at the end return an empty pointer when no timer could be made, and callers must be
 * ready for that.
 */
#include "framework/widget/base/widget_globals.h"

#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/layout/layout_record.h"

namespace qel::widget {
namespace {

// Built on first use and never destroyed before the widgets that use them:
// function-local statics are destroyed at exit in reverse order of their
// construction, after every widget the main loop freed.
struct Globals {
  std::list<TreeOperationEntry> tree_operations;
  std::map<WidgetBase*, std::unique_ptr<Timer>> pending;
  std::map<WidgetBase*, std::unique_ptr<Timer>> unlock;
  std::vector<SharedRef<DrawObj>> deferred_releases;
  WidgetBase* touch_margin_candidate = nullptr;
  std::list<DeferredAdd> deferred_adds;
  std::vector<WidgetBase*> detached_deletions;
  std::atomic<int32_t> widget_count{0};
  std::atomic<int32_t> deleting_count{0};
  int32_t deletion_delay = 1;
  LayoutRecord default_record;

  // The queue owns its animations through bare pointers, so those not yet replayed are deleted
  // here.
  ~Globals() {
    for (DeferredAdd& add : deferred_adds) delete add.animation;
  }
};

Globals& G() {
  static Globals globals;
  return globals;
}

}  // namespace

std::list<TreeOperationEntry>& WidgetGlobals::TreeOperations() { return G().tree_operations; }
std::map<WidgetBase*, std::unique_ptr<Timer>>& WidgetGlobals::PendingMap() { return G().pending; }
std::map<WidgetBase*, std::unique_ptr<Timer>>& WidgetGlobals::UnlockMap() { return G().unlock; }
std::vector<SharedRef<DrawObj>>& WidgetGlobals::DeferredReleases() { return G().deferred_releases; }
WidgetBase*& WidgetGlobals::TouchMarginCandidate() { return G().touch_margin_candidate; }
std::list<DeferredAdd>& WidgetGlobals::DeferredAdds() { return G().deferred_adds; }
std::vector<WidgetBase*>& WidgetGlobals::DetachedDeletions() { return G().detached_deletions; }
std::atomic<int32_t>& WidgetGlobals::WidgetCount() { return G().widget_count; }
std::atomic<int32_t>& WidgetGlobals::DeletingCount() { return G().deleting_count; }
int32_t WidgetGlobals::DeletionDelay() { return G().deletion_delay; }
void WidgetGlobals::SetDeletionDelay(int32_t frames) { G().deletion_delay = frames; }

void WidgetGlobals::ForgetWidget(WidgetBase* widget) {
  const auto w = reinterpret_cast<uintptr_t>(widget);
  // Target and sibling may hold plain words, so they are compared as numbers. An entry goes if the
  // widget fills any of the three places, since RunTreeOperations would otherwise follow a pointer
  // to freed memory.
  G().tree_operations.remove_if([&](const TreeOperationEntry& entry) {
    return entry.widget == widget || entry.target == w || entry.sibling == w;
  });
  if (G().touch_margin_candidate == widget) G().touch_margin_candidate = nullptr;
  std::erase(G().detached_deletions, widget);
  G().deferred_adds.remove_if([&](const DeferredAdd& add) {
    if (add.widget != widget) return false;
    // Dropping the entry alone would leak the animation it owns.
    delete add.animation;
    return true;
  });
}

const LayoutRecord& DefaultLayoutRecord() { return G().default_record; }

std::unique_ptr<Timer> NewWidgetTimer(float ms, uint32_t curve) {
  return TimerOrNone(curve, kTimerModeOnce, kTimerRepeatForever, ms, nullptr);
}

std::unique_ptr<Timer> TimerOrNone(uint32_t curve, uint32_t mode, int32_t repeat, float ms,
                                   const float* params) {
  GlobalPtr<Timer> made = MakeGlobal<Timer>(curve, mode, repeat, ms, params);
  // A null result is passed on rather than treated as an error; the waits on widgets then count as
  // already ended.
  return made ? made.Take() : nullptr;
}

}  // namespace qel::widget
