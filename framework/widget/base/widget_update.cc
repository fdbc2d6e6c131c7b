// WidgetBase: the per-frame update, the matrix hand-over and the orientation
// step.
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"

namespace qel::widget {
namespace {

// Asks for what the hand-over reads and writes of a stale widget visited
// next (the links and flags, and the stretch from the position to the
// anchor offset), so that it arrives while the current one is worked on.
// Widgets lie at any offset from a cache line: every line these touch is
// asked for.
// A stale world part makes every descendant's stale, so a stale widget's
// children are asked for.
void PrefetchStale(WidgetBase* w) {
  if (w == nullptr) return;
  constexpr uintptr_t kLine = 64;
  __builtin_prefetch(&w->first_child_);
  __builtin_prefetch(&w->state_flags3_);
  const auto* first = reinterpret_cast<const char*>(&w->position_);
  const auto* last = reinterpret_cast<const char*>(&w->anchor_offset_ + 1) - 1;
  for (const char* p = first; p < last; p += kLine) __builtin_prefetch(p);
  __builtin_prefetch(last);
}

}  // namespace

// For a plain widget (IsPlainWidget) the update calls the base forms of its
// hooks directly and leaves out those that do nothing in the base: the
// frame hooks (slots 41, 42, 56) and the state step, whose SetState of the
// state GetState answers changes nothing.
//
// A child whose subtree came out of the last walk with nothing to do and
// has not changed since (walk_clean_) is passed by; its adjusted size is
// still imposed first, which clears the mark when the size changes. The
// mark is set on a widget only when it is plain and neither it nor any
// child had work. Code that runs during the walk belongs to a widget with
// work, whose ancestors therefore stay unmarked; what it changes elsewhere
// clears the marks there (ClearWalkClean).
void WidgetBase::UpdateWidget() {
  const bool plain = IsPlainWidget();
  if (plain) {
    if (!draw_objects_.IsEmpty()) WidgetBase::UpdateDrawObjs();
  } else {
    UpdateDrawObjs();
  }
  bool children_clean = true;
  for (WidgetBase* child = first_child_; child != nullptr;) {
    // A callback run by the child's update may move the child elsewhere;
    // nothing is freed during the update, so the next sibling stays valid.
    WidgetBase* next = child->next_sibling_;
    if (!plain) {
      ApplyAdjust(child);
    } else if (child->HasAdjustModes()) {
      WidgetBase::ApplyAdjust(child);
    }
    if ((child->walk_clean_ & kWalkUpdateClean) == 0) {
      child->UpdateWidget();
      if ((child->walk_clean_ & kWalkUpdateClean) == 0) children_clean = false;
    }
    child = next;
  }
  if ((state_flags2_ & kFlag2PendingEntry) != 0) CheckPendingEntry();
  if ((state_flags3_ & kFlag3PendingUnlock) != 0) CheckPendingUnlock();
  if (!plain) OnFrame();
  if ((state_flags2_ & (kFlag2Suspended | kFlag2WaitsForChildren)) == 0) {
    if (delete_countdown_ < 1 && !timed_callbacks_.empty()) UpdateTimers();
    if (orientation_timer_ != nullptr || pending_orientation_timer_ != nullptr) StepOrientation();
    if (has_animations_ != 0) {
      if (animations_.empty()) {
        has_animations_ = 0;
      } else {
        UpdateAnimations();
      }
    }
  }
  if (delete_countdown_ < 1 && layouter_object_ != nullptr) {
    RunLayouterObject(layouter_object_.get());
  }
  if (!plain) OnAdjustFrame();
  if (delete_countdown_ < 1) {
    if (layouter_function_ != nullptr) RunLayouterFunction(layouter_function_.get());
    if (!plain && delete_countdown_ < 1) (void)SetState(GetState(), -1);
  }
  if (plain && children_clean && !HasOwnUpdateWork()) {
    walk_clean_ |= kWalkUpdateClean;
  } else {
    // Called on a marked widget that has work after all.
    ClearWalkClean(kWalkUpdateClean);
  }
}

bool WidgetBase::HasOwnUpdateWork() {
  return !draw_objects_.IsEmpty() || (state_flags2_ & kFlag2PendingEntry) != 0 ||
         (state_flags3_ & kFlag3PendingUnlock) != 0 || !timed_callbacks_.empty() ||
         orientation_timer_ != nullptr || pending_orientation_timer_ != nullptr ||
         !animations_.empty() || layouter_object_ != nullptr || layouter_function_ != nullptr;
}

// A child whose subtree is settled (walk_clean_, as in the update) is
// passed by. Below a widget whose world part was stale every child is
// stale too (marking reaches every descendant), so none is settled.
void WidgetBase::HandOverMatrices() {
  const bool plain = IsPlainWidget();
  const bool stale = (transform_dirty_ & kWorldDirty) != 0;
  if (stale && first_child_ != nullptr) {
    PrefetchStale(first_child_);
    // What the children read of this widget besides its matrices.
    __builtin_prefetch(&size_);
    __builtin_prefetch(&origin_offset_);
  }
  if (!plain) OnMatrixHandOver();
  if ((transform_dirty_ & (kLocalDirty | kWorldDirty | kMatricesChanged)) != 0) {
    (void)UpdateWorldMatrix();
    transform_dirty_ &= ~kMatricesChanged;
  }
  for (DrawObjEntry& entry : draw_objects_) {
    DrawObjHooks::StepRedraw(entry.drawObj(), world_matrix_);
  }
  bool children_clean = true;
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    if (stale) {
      PrefetchStale(child->next_sibling_);
    } else if ((child->walk_clean_ & kWalkHandOverClean) != 0) {
      continue;
    }
    child->HandOverMatrices();
    if ((child->walk_clean_ & kWalkHandOverClean) == 0) children_clean = false;
  }
  if (two_pointer_state_ != nullptr) {
    two_pointer_state_->stepMarker = 0;
  } else if (plain && children_clean && draw_objects_.IsEmpty() &&
             (transform_dirty_ & (kLocalDirty | kWorldDirty | kMatricesChanged)) == 0) {
    walk_clean_ |= kWalkHandOverClean;
    return;
  }
  ClearWalkClean(kWalkHandOverClean);
}

void WidgetBase::ResizeScreenToOrientation(int8_t id, std::unique_ptr<Timer> timer) {
  Vector4 s = GetSize(0);
  const DisplayModeEntry* entry = environment_->FindEntryById(id);
  PageInterface* page = GetScreenPage();
  if (entry != nullptr && page != nullptr && page->IsEntryEnabled(id) != 0) {
    if (AdjustMode(0) == 4) s.x = static_cast<float>(static_cast<int32_t>(entry->orientedWidth));
    if (AdjustMode(1) == 4) s.y = static_cast<float>(static_cast<int32_t>(entry->orientedHeight));
  } else {
    // FIXME: without an entry the page's screen view gives the size; the
    // screen view is not built yet, so the size stays.
  }
  (void)SetSize(s, std::move(timer), kKeySize, 0.0f, 0, nullptr, 0);
}

void WidgetBase::StepOrientation() {
  PageInterface* page = GetScreenPage();
  if (orientation_timer_ == nullptr && pending_orientation_timer_ != nullptr) {
    if (layouter_function_ != nullptr) layouter_function_->stateFlags |= kLayoutTransitionStarted;
    orientation_timer_ = std::move(pending_orientation_timer_);
    orientation_ = pending_orientation_;
    pending_orientation_ = -1;
    if (IsScreen() && environment_ != nullptr) {
      const Timer& running = *orientation_timer_;
      std::unique_ptr<Timer> timer =
          NewWidgetTimer(running.duration() * 1000.0f, running.GetCurve());
      ResizeScreenToOrientation(orientation_, std::move(timer));
    }
  }
  if (orientation_timer_ != nullptr && orientation_timer_->GetState() == kTimerStateEnded) {
    orientation_timer_.reset();
    if (page != nullptr && page->IsEntryEnabled(orientation_) != 0) {
      previous_orientation_ = orientation_;
    }
    if (layouter_function_ != nullptr) layouter_function_->stateFlags |= kLayoutTransitionEnded;
  }
  if (orientation_timer_ == nullptr) return;
  Timer& timer = *orientation_timer_;
  (void)timer.Evaluate();
  const float elapsed_ms = timer.GetState() == kTimerStateIdle ? 0.0f : timer.elapsed() * 1000.0f;
  const float remaining_ms = timer.duration() * 1000.0f - elapsed_ms + 16.67f;
  struct Step {
    uint32_t key;
    OrientationList* list;
  };
  const Step steps[3] = {{kKeyPosition, &orientation_positions_},
                         {kKeySize, &orientation_sizes_},
                         {kKeyEuler, &orientation_rotations_}};
  for (const Step& step : steps) {
    if (step.list->records == nullptr) continue;
    if (animations_.count(static_cast<int32_t>(step.key)) != 0) continue;
    if (page == nullptr || page->IsEntryEnabled(orientation_) == 0) continue;
    Vector4 value;
    if (step.key == kKeyPosition)
      value = GetPosition(0);
    else if (step.key == kKeySize)
      value = size_;
    else
      value = GetRotation(0, nullptr, Vector4(), 0);
    // The animation aims at the widget's own per-orientation record through
    // the retargeting of VectorAnimation::Step, blending with the transition.
    std::unique_ptr<Timer> t = NewWidgetTimer(remaining_ms);
    GlobalPtr<VectorAnimation> animation =
        MakeGlobal<VectorAnimation>(std::move(t), this, nullptr, nullptr, 0,
                                    PropertyDescriptor::ForKey(step.key), value, value);
    if (animation == nullptr) continue;  // no room: the record is taken at once next time
    (void)AddAnimation(step.key, animation.Detach(), 0);
  }
}

}  // namespace qel::widget
