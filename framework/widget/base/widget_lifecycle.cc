// WidgetBase: destruction in frames, deferred deletion and suspension, input
// locks, and the tree-operation queue.
#include <algorithm>

#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/listener_id_map.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

std::unique_ptr<Timer> MakeTimer(float ms) { return NewWidgetTimer(ms); }

// A wait whose timer found no room on the global heap has no time to run
// out: it ends at once, as an empty widget timer's change does, so that a
// widget waiting on it is still freed or resumed.
bool HasEnded(const Timer* timer) {
  return timer == nullptr || timer->GetState() == kTimerStateEnded;
}

}  // namespace

// ---- Destroy and the countdown.

void WidgetBase::Destroy() {
  // Any countdown other than 0 stops a second run, including the -1 set below, so a callback that
  // calls Destroy again during the destruction does nothing.
  if (delete_countdown_ != 0) return;
  // A redirect can save the widget by naming a new parent. It is moved there instead of destroyed,
  // provided that parent is not itself counting down and is not the present one.
  if (destroy_redirect_ != nullptr) {
    WidgetBase* w = destroy_redirect_(this, destroy_redirect_word_);
    if (w != nullptr && w->delete_countdown_ <= 0 && w != parent_) {
      (void)QueueTreeOperation(reinterpret_cast<uintptr_t>(w), 0, kTreeMoveUnder);
      return;
    }
  }
  // Marks the destruction as under way. CountDownDeletion ignores values below 1, so the widget
  // cannot be freed before the real delay is set at the end.
  delete_countdown_ = -1;
  // A child saved by its redirect only queues its move, so the move does not disturb the sibling
  // chain during this walk.
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    child->Destroy();
  }
  for (DrawObjEntry& entry : draw_objects_) DrawObjHooks::Release(entry.drawObj());
  RequestLayoutByFilter();
  if (((draw_flags_ >> 8) & 0xF) == 1) {
    if (PageInterface* page = GetScreenPage(); page != nullptr) {
      page->RemovePendingWidget(this);
      if (page->GetPageMode() != 0 && page->GetFocusWidget() == this) {
        page->SetFocusWidget(nullptr);
      }
    }
  }
  (void)SetState(kWidgetStateDestroyed, -1);
  // The parent's remembered focus child must not outlive the widget it points to.
  if (parent_ != nullptr && parent_->focus_target_ == this) parent_->focus_target_ = nullptr;
  if ((accepted_mask_ & kEventGesture) != 0) ListenerIdMap::Erase(this);
  // Whatever the count says, the environment keeps no assignment of a
  // widget that goes away.
  if (environment_ != nullptr) environment_->RemovePendingTexturesOf(this);
  pending_texture_count_ = 0;
  DetachFromEnvironment();
  // The count is read again on each pass and the entry is copied before the call, so a callback
  // may add to the list while it runs.
  for (int32_t i = 0; i < destroy_callbacks_.Count(); ++i) {
    const DestroyCallback callback = destroy_callbacks_[i];
    if (callback.function != nullptr) callback.function(this, callback.word);
  }
  delete_countdown_ = WidgetGlobals::DeletionDelay();
  ++WidgetGlobals::DeletingCount();
  if (parent_ == nullptr) WidgetGlobals::DetachedDeletions().push_back(this);
}

// One step of the countdown for the whole subtree, children first. A return of 1 means the widget
// has deleted itself and must not be touched again. With a delay of 2, the first step leaves 1 and
// the second frees it.
int32_t WidgetBase::CountDownDeletion() {
  for (WidgetBase* child = first_child_; child != nullptr;) {
    // Read before the step, because the child may be gone after it.
    WidgetBase* next = child->next_sibling_;
    (void)child->CountDownDeletion();
    child = next;
  }
  if (delete_countdown_ < 1) return 0;
  if (--delete_countdown_ != 0) return 0;
  if (child_count_ != 0) {
    // Children are still attached, so the widget stays one step from its end and tries again next
    // time.
    delete_countdown_ = 1;
    return 0;
  }
  --WidgetGlobals::DeletingCount();
  delete this;
  return 1;
}

void CountDownDetachedDeletions() {
  std::vector<WidgetBase*>& live = WidgetGlobals::DetachedDeletions();
  if (live.empty()) return;
  // Freeing one widget frees its children too, and each leaves the list
  // as it goes: walk a copy and step only those still listed.
  const std::vector<WidgetBase*> snapshot = live;
  for (WidgetBase* widget : snapshot) {
    if (std::find(live.begin(), live.end(), widget) == live.end()) continue;
    (void)widget->CountDownDeletion();
  }
}

// ---- Deferred deletion and suspension.

int32_t WidgetBase::DeleteLater(float delay_ms) {
  if (delete_countdown_ > 0 || (state_flags2_ & kFlag2MarkedForDeletion) != 0) {
    return kWidgetRefused;
  }
  // A suspension and a deletion share the one pending entry of the widget. The suspension is ended
  // first, by force, so that its timer is dropped before the deletion's is stored.
  if ((state_flags2_ & (kFlag2Suspended | kFlag2WaitsForChildren)) != 0) {
    state_flags2_ &= ~kFlag2WaitsForChildren;
    SetSuspendedTree(0, 1);
  }
  SetMarkedTree(1, 0);
  state_flags2_ |= kFlag2PendingEntry;
  ClearWalkClean(kWalkUpdateClean);
  WidgetGlobals::PendingMap()[this] = MakeTimer(delay_ms);
  // Counts the widget while it waits; CheckPendingEntry takes this back before Destroy counts it
  // anew.
  ++WidgetGlobals::DeletingCount();
  return kWidgetOk;
}

int32_t WidgetBase::SuspendFor(uint8_t wait_for_children, float delay_ms) {
  if (delete_countdown_ > 0 || (state_flags2_ & kFlag2MarkedForDeletion) != 0) {
    return kWidgetRefused;
  }
  SetSuspendedTree(1, 0);
  state_flags2_ |= kFlag2PendingEntry;
  ClearWalkClean(kWalkUpdateClean);
  if (wait_for_children != 0)
    state_flags2_ |= kFlag2WaitsForChildren;
  else
    state_flags2_ &= ~kFlag2WaitsForChildren;
  WidgetGlobals::PendingMap()[this] = MakeTimer(delay_ms);
  return kWidgetOk;
}

namespace {

// SetSuspendedTree and SetMarkedTree differ only in their bit.
void SetTreeBit(WidgetBase* widget, uint8_t bit, uint8_t on, uint8_t force) {
  // With force, the walk covers the whole subtree and drops each pending entry it meets. Without
  // it, the walk stops at a widget already in the wanted state and leaves everything below that
  // widget alone, so a subtree that was switched earlier is not visited.
  if (force != 0 && (widget->state_flags2_ & kFlag2PendingEntry) != 0) {
    WidgetGlobals::PendingMap().erase(widget);
    widget->state_flags2_ &= ~kFlag2PendingEntry;
  } else if (force == 0 && ((widget->state_flags2_ & bit) != 0) == (on != 0)) {
    return;
  }
  if (on != 0)
    widget->state_flags2_ |= bit;
  else
    widget->state_flags2_ &= static_cast<uint8_t>(~bit);
  for (WidgetBase* child = widget->first_child_; child != nullptr; child = child->next_sibling_) {
    SetTreeBit(child, bit, on, force);
  }
}

}  // namespace

void WidgetBase::SetSuspendedTree(uint8_t on, uint8_t force) {
  SetTreeBit(this, kFlag2Suspended, on, force);
}

void WidgetBase::SetMarkedTree(uint8_t on, uint8_t force) {
  SetTreeBit(this, kFlag2MarkedForDeletion, on, force);
}

// Only moves the timers on. Entries are removed elsewhere, in CheckPendingEntry among others, so
// the map does not change under this loop.
void ProcessPendingWidgetDeletes() {
  for (auto& [widget, timer] : WidgetGlobals::PendingMap()) {
    if (timer != nullptr) (void)timer->Evaluate();
  }
}

void WidgetBase::CheckPendingEntry() {
  if (delete_countdown_ >= 1) return;
  if ((state_flags2_ & kFlag2WaitsForChildren) != 0) {
    // The timer may have run out already, but the entry is not looked at until no child is
    // preparing any more.
    if (preparing_count_ != 0) return;
    state_flags2_ &= ~kFlag2WaitsForChildren;
  }
  if ((state_flags2_ & kFlag2PendingEntry) == 0) return;
  auto& pending = WidgetGlobals::PendingMap();
  const auto it = pending.find(this);
  if (it == pending.end()) {
    state_flags2_ &= ~kFlag2PendingEntry;
    return;
  }
  if (HasEnded(it->second.get())) {
    // Removed before the tree changes and Destroy below, which leaves no iterator into the map in
    // use while they run.
    pending.erase(it);
    state_flags2_ &= ~kFlag2PendingEntry;
    if ((state_flags2_ & kFlag2Suspended) != 0) SetSuspendedTree(0, 0);
    if ((state_flags2_ & kFlag2MarkedForDeletion) != 0) {
      // The mark is cleared first because Destroy may be redirected: the widget then lives on, and
      // a mark left behind would keep refusing its callbacks.
      SetMarkedTree(0, 0);
      --WidgetGlobals::DeletingCount();
      Destroy();
    }
    return;
  }
  // The timer still runs, but neither a suspension nor a deletion is left for it to end, so the
  // entry goes.
  if ((state_flags2_ & (kFlag2Suspended | kFlag2MarkedForDeletion)) == 0) {
    pending.erase(it);
    state_flags2_ &= ~kFlag2PendingEntry;
  }
}

// ---- Input locks.

void WidgetBase::AddInputLocks(int32_t count) {
  if (input_lock_count_ == 0 && count < 0) return;
  // The first lock also lets go of the touches held in the subtree, so that no drag goes on in a
  // widget that no longer takes input.
  if (input_lock_count_ == 0 && count > 0) ReleaseCapturesInTree();
  // The count saturates: a lock beyond 15 or a release below 0 is dropped
  // rather than wrapping round to an unlocked (or fully locked) widget.
  input_lock_count_ = static_cast<uint8_t>(std::clamp(input_lock_count_ + count, 0, 15));
}

void WidgetBase::LockInput(float duration_ms) {
  std::unique_ptr<Timer> timer = MakeTimer(duration_ms);
  auto& unlock = WidgetGlobals::UnlockMap();
  // A timed lock is already running: only its time is renewed. Adding a second lock would leave
  // one behind, as the end of the timer removes just one.
  if ((state_flags3_ & kFlag3PendingUnlock) != 0) {
    unlock[this] = std::move(timer);
    return;
  }
  unlock[this] = std::move(timer);
  state_flags3_ |= kFlag3PendingUnlock;
  ClearWalkClean(kWalkUpdateClean);
  AddInputLocks(1);
}

void WidgetBase::CheckPendingUnlock() {
  // While the widget is suspended or waits for its children, the timer is not evaluated here and
  // the lock stays.
  if ((state_flags3_ & kFlag3PendingUnlock) == 0 || delete_countdown_ > 0 ||
      (state_flags2_ & (kFlag2Suspended | kFlag2WaitsForChildren)) != 0) {
    return;
  }
  auto& unlock = WidgetGlobals::UnlockMap();
  const auto it = unlock.find(this);
  if (it == unlock.end()) {
    state_flags3_ &= ~kFlag3PendingUnlock;
    return;
  }
  if (it->second != nullptr) (void)it->second->Evaluate();
  if (it->second == nullptr || HasEnded(it->second.get())) {
    unlock.erase(it);
    state_flags3_ &= ~kFlag3PendingUnlock;
    if (input_lock_count_ > 0) --input_lock_count_;
  }
}

void WidgetBase::ReleaseCapturesInTree() {
  (void)ReleaseAllCaptures(1);
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    child->ReleaseCapturesInTree();
  }
}

// ---- Tree-operation queue.

int32_t WidgetBase::QueueTreeOperation(uintptr_t target, uintptr_t sibling, int32_t op) {
  // The test is for a positive countdown, so a widget whose Destroy is just running (-1) may still
  // queue a move.
  if (target == 0 || delete_countdown_ > 0) return kWidgetRefused;
  WidgetGlobals::TreeOperations().push_back(TreeOperationEntry{target, this, sibling, op});
  return kWidgetOk;
}

int32_t WidgetBase::QueueMoveBefore(WidgetBase* w) {
  if (w == nullptr || w == this || parent_ == nullptr || delete_countdown_ > 0) {
    return kWidgetRefused;
  }
  // The present parent is stored as the target, but RunTreeOperations reads the parent again when
  // the move is carried out, as an earlier entry may have changed it.
  WidgetGlobals::TreeOperations().push_back(TreeOperationEntry{
      reinterpret_cast<uintptr_t>(parent_), this, reinterpret_cast<uintptr_t>(w), kTreeMoveBefore});
  return kWidgetOk;
}

int32_t WidgetBase::QueueMoveAfter(WidgetBase* w) {
  if (w == nullptr || w == this || parent_ == nullptr || delete_countdown_ > 0) {
    return kWidgetRefused;
  }
  WidgetGlobals::TreeOperations().push_back(TreeOperationEntry{
      reinterpret_cast<uintptr_t>(parent_), this, reinterpret_cast<uintptr_t>(w), kTreeMoveAfter});
  return kWidgetOk;
}

void RunTreeOperations() {
  auto& queue = WidgetGlobals::TreeOperations();
  // An operation may queue another (a destroyed widget that is redirected):
  // the walk reaches it too.
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    WidgetBase* widget = it->widget;
    auto* w = reinterpret_cast<WidgetBase*>(it->sibling);
    WidgetBase* parent = widget->parent_;
    switch (it->op) {
      case kTreeMoveBefore:
        // Checked now rather than when queued: the reference widget may have left this parent
        // since.
        if (parent != nullptr && parent->IsAncestorOf(w, 0) != nullptr && w != parent) {
          // The reference may lie deeper than a direct child, so the loop climbs to the child of
          // the parent that contains it. If A is a child of the parent and B a child of A, a move
          // before B becomes a move before A.
          WidgetBase* holder = w;
          while (holder != nullptr && holder->parent_ != parent) holder = holder->parent_;
          (void)widget->SetParent(parent, holder);
        }
        break;
      case kTreeMoveAfter:
        (void)widget->MoveAfterSibling(w);
        break;
      case kTreeMoveBackOne:
        (void)widget->MoveBackOne();
        break;
      case kTreeMoveForwardOne:
        (void)widget->MoveForwardOne();
        break;
      case kTreeMoveToFront:
        if (parent != nullptr) (void)widget->SetParent(parent, parent->first_child_);
        break;
      case kTreeMoveToEnd:
        // A null sibling places the widget at the end of its parent's children.
        if (parent != nullptr) (void)widget->SetParent(parent, nullptr);
        break;
      default:
        (void)widget->SetParent(reinterpret_cast<WidgetBase*>(it->target), w);
        break;
    }
  }
  // Emptied only after the walk. Appending to a std::list leaves its iterators valid, so
  // operations queued on the way were reached before this.
  queue.clear();
}

}  // namespace qel::widget
