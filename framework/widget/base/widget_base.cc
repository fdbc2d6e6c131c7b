// WidgetBase: construction, destruction, the child list and its counters,
// parents and screens, finding, states, and the cumulative show ratio and
// alpha.
#include "framework/widget/base/widget_base.h"

#include <algorithm>

#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr int32_t kCounterMax = 0xFFFF;

// The sum is formed in 32 bits and clamped before narrowing, so a count taken below zero stays 0
// instead of wrapping to 65535.
uint16_t ClampCounter(int32_t value) {
  return static_cast<uint16_t>(std::clamp(value, 0, kCounterMax));
}

}  // namespace

// Virtual calls made here reach WidgetBase's own versions, since the derived part does not exist
// yet. state_ starts at -1, so SetState(1) counts as a change; its event is posted only if linking
// to the parent supplied an environment.
WidgetBase::WidgetBase(WidgetBase* parent, int32_t creation_flags)
    : EventHandler(kWidgetAcceptedMask) {
  SetTouchTrackMode(0);
  SetTwoPointerMode(0);
  if (creation_flags >= 0) {
    // Only bits 1 and 2 are taken over: creation flags 0x03 turn the default 0x29 into 0x2B, bit 0
    // of the argument being ignored.
    state_flags1_ = static_cast<uint8_t>((state_flags1_ & ~kFlag1CreationFlags) |
                                         (creation_flags & kFlag1CreationFlags));
  }
  if (parent != nullptr) {
    transform_dirty_ = kLocalDirty | kWorldDirty;
    (void)SetParent(parent, nullptr);
  }
  (void)SetState(kWidgetStateInitialising, -1);
  GlobalPtr<FunctionCallback> scorer = MakeGlobal<FunctionCallback>(
      &WidgetBase::ScoreFocusCandidate, reinterpret_cast<uintptr_t>(this));
  // When the allocation fails the widget is still built, with an empty focus_scorer_.
  if (scorer) focus_scorer_ = scorer.Take();
  ++WidgetGlobals::WidgetCount();
}

// Each deleted child removes itself through its own destructor's RemoveChild call, which moves
// first_child_ on and lowers child_count_; that is what ends the loop.
WidgetBase::~WidgetBase() {
  while (child_count_ != 0 && first_child_ != nullptr) delete first_child_;
  // Has to run while parent_ and the layouter are still there, because it marks both the parent's
  // layouter and this widget's own.
  RequestLayoutByFilter();
  if (parent_ != nullptr) (void)parent_->RemoveChild(this);
  layouter_function_.reset();
  layouter_object_.reset();
  focus_scorer_.reset();
  owned_extra_.reset();
  inverse_matrix_.reset();
  if (layout_record_ != nullptr) (void)layout_record_->Release();
  layout_record_ = nullptr;
  aux_objects_[0].reset();
  aux_objects_[1].reset();
  pending_orientation_timer_.reset();
  orientation_timer_.reset();
  orientation_positions_.Reset();
  orientation_sizes_.Reset();
  orientation_rotations_.Reset();
  animations_.clear();
  WidgetGlobals::PendingMap().erase(this);
  WidgetGlobals::UnlockMap().erase(this);
  // A widget freed other than by its countdown (with its parent, or by its
  // owner) still leaves the count of widgets waiting to be freed, so that
  // nothing polling it waits forever.
  if (delete_countdown_ > 0 || (state_flags2_ & (kFlag2MarkedForDeletion | kFlag2PendingEntry)) ==
                                   (kFlag2MarkedForDeletion | kFlag2PendingEntry)) {
    --WidgetGlobals::DeletingCount();
  }
  WidgetGlobals::ForgetWidget(this);
  Environment::ForgetEventsAimedAt(this);
  destroy_callbacks_.Destroy();
  --WidgetGlobals::WidgetCount();
  draw_objects_.Destroy();
  ForgetCaptures();
}

// ---- Type identity.

uint8_t WidgetBase::IsKindOf(const char* type_id) { return type_id == kWidgetBaseTypeName ? 1 : 0; }

const char* WidgetBase::GetTypeName() { return kWidgetBaseTypeName; }

// ---- Child list.

bool WidgetBase::HasChild(const WidgetBase* child) const {
  // Membership is read from list_owner_ rather than parent_, because SetParent sets parent_ before
  // the child is linked and RemoveChild leaves it set after unlinking.
  return child != nullptr && child->list_owner_ == this;
}

// Changes links only, not counters, so that MoveChild can reuse it. `before` must be null (append)
// or already a child of this widget.
void WidgetBase::LinkChild(WidgetBase* child, WidgetBase* before) {
  child->list_owner_ = this;
  // The walks reach the new child only through this widget.
  ClearWalkClean(kWalkClean);
  if (before == nullptr) {
    child->previous_sibling_ = last_child_;
    child->next_sibling_ = nullptr;
    if (last_child_ != nullptr)
      last_child_->next_sibling_ = child;
    else
      first_child_ = child;
    last_child_ = child;
    return;
  }
  // With children A, B and `before` = B, the new child C gives A, C, B; without a previous sibling
  // C becomes first_child_.
  child->next_sibling_ = before;
  child->previous_sibling_ = before->previous_sibling_;
  if (before->previous_sibling_ != nullptr)
    before->previous_sibling_->next_sibling_ = child;
  else
    first_child_ = child;
  before->previous_sibling_ = child;
}

void WidgetBase::UnlinkChild(WidgetBase* child) {
  if (child->previous_sibling_ != nullptr)
    child->previous_sibling_->next_sibling_ = child->next_sibling_;
  else
    first_child_ = child->next_sibling_;
  if (child->next_sibling_ != nullptr)
    child->next_sibling_->previous_sibling_ = child->previous_sibling_;
  else
    last_child_ = child->previous_sibling_;
  // Clearing the links and the owner makes HasChild answer false, so a second RemoveChild of the
  // same widget does nothing.
  child->previous_sibling_ = child->next_sibling_ = nullptr;
  child->list_owner_ = nullptr;
}

// Does not set the child's parent_; SetParent does that before calling. A sibling that is null or
// belongs to another widget means the end of the list.
void WidgetBase::InsertChild(WidgetBase* child, WidgetBase* sibling) {
  if (child == nullptr) return;
  LinkChild(child, HasChild(sibling) ? sibling : nullptr);
  ++child_count_;
  // The child brings its whole subtree: one that is preparing itself and has two preparing
  // descendants adds 3. RemoveChild must subtract exactly the same sums.
  AddChildStateCount(child->preparing_count_ + (child->state_ == kWidgetStatePreparing ? 1 : 0));
  AddChildCounters(child->focusable_count_ + ((child->accepted_mask_ & kEventFocus) != 0 ? 1 : 0),
                   child->rear_touch_count_ + child->IsRearTouchEnabled());
  // A widget already on its way out takes its new child along: the child is destroyed at once and
  // the countdown starts again from the full delay.
  if (delete_countdown_ > 0) {
    child->Destroy();
    delete_countdown_ = WidgetGlobals::DeletionDelay();
  }
}

int32_t WidgetBase::RemoveChild(WidgetBase* child) {
  if (!HasChild(child)) return 0;
  UnlinkChild(child);
  --child_count_;
  AddChildStateCount(-(child->preparing_count_ + (child->state_ == kWidgetStatePreparing ? 1 : 0)));
  AddChildCounters(
      -(child->focusable_count_ + ((child->accepted_mask_ & kEventFocus) != 0 ? 1 : 0)),
      -(child->rear_touch_count_ + child->IsRearTouchEnabled()));
  // Keeps focus_target_ from pointing at a child that has left and may be freed.
  if (focus_target_ == child) focus_target_ = nullptr;
  return 1;
}

int32_t WidgetBase::MoveChild(WidgetBase* child, WidgetBase* sibling) {
  // Tested first, because once unlinked the child could not serve as its own insertion point. The
  // counters need no change, as the same subtree stays under this widget.
  if (child == sibling) return 1;
  if (!HasChild(child)) return 0;
  UnlinkChild(child);
  LinkChild(child, HasChild(sibling) ? sibling : nullptr);
  return 1;
}

// Applies a change in the number of preparing descendants here and on each ancestor up to the
// screen. The event is posted only when a positive count reaches exactly 0: from 2, a delta of -1
// posts nothing and the next -1 posts it. Each level tests its own count, so one change can post
// several events.
void WidgetBase::AddChildStateCount(int32_t delta) {
  if (preparing_count_ >= 1 && preparing_count_ + delta == 0 && environment_ != nullptr) {
    const WidgetEvent event =
        WidgetEvent::From(kStateEventChildrenPrepared, this, kEventPhaseRouted, 0, 0, 0, 0, 0);
    (void)environment_->event_queue().Post(event);
  }
  preparing_count_ = ClampCounter(preparing_count_ + delta);
  if (!IsScreen() && parent_ != nullptr) parent_->AddChildStateCount(delta);
}

void WidgetBase::AddChildCounters(int32_t focusable, int32_t rear_touch) {
  if (focusable == 0 && rear_touch == 0) return;
  for (WidgetBase* w = this; w != nullptr; w = w->parent_) {
    w->focusable_count_ = ClampCounter(w->focusable_count_ + focusable);
    w->rear_touch_count_ = ClampCounter(w->rear_touch_count_ + rear_touch);
    // The screen itself is counted, then the walk stops, so a page's counts do not reach the layer
    // root it is linked under.
    if (w->IsScreen()) break;
  }
}

void WidgetBase::RequestLayoutByFilter() {
  // Both halves of the filter need a bit; the default 0x09FF has 0xFF and 0x09, so it asks for
  // layout.
  if ((relayout_filter_ & 0x00FF) == 0 || (relayout_filter_ & 0xFF00) == 0) return;
  if (parent_ != nullptr) SetLayoutPending(parent_->layouter_function_.get());
  SetLayoutPending(layouter_function_.get());
}

// ---- Parents.

int32_t WidgetBase::SetParent(WidgetBase* parent, WidgetBase* sibling) {
  if (delete_countdown_ > 0) return kWidgetRefused;
  // The same parent means a reorder only: the counters, screen, environment and focus stay as they
  // are.
  if (parent == parent_) {
    if (parent_ != nullptr) {
      RequestLayoutByFilter();
      (void)parent_->MoveChild(this, sibling);
    }
    return kWidgetOk;
  }
  bool take_focus_again = false;
  if (parent_ != nullptr) {
    // Asks the old parent for layout while parent_ still names it; the call near the end does the
    // same for the new one.
    RequestLayoutByFilter();
    // Focus is given up while the old environment is still set, and remembered so that it can be
    // asked for again under the new parent.
    if ((state_flags0_ & kFlag0Focused) != 0) {
      if (environment_ != nullptr) environment_->ReleaseFocus(this);
      take_focus_again = true;
    }
    (void)parent_->RemoveChild(this);
  }
  // Must come before InsertChild, which may call Destroy on this widget, and before the steps
  // below that read the parent's values.
  parent_ = parent;
  if (parent == nullptr) {
    (void)SetScreen(nullptr);
    return kWidgetOk;
  }
  parent->InsertChild(this, sibling);
  (void)SetScreen(parent->screen_);
  (void)SetEnvironment(parent->environment_);
  // The local matrix does not depend on the parent, so only the world part goes stale.
  MarkTransformDirty(kWorldDirty);
  // Only possible now that the environment is set: SetFocus answers -3 without one.
  if (take_focus_again) (void)SetFocus(0, 0);
  (void)ApplyOrientation(parent->orientation_, 1, 1);
  RequestLayoutByFilter();
  (void)ApplyAlpha(alpha_);
  UpdateCumulativeShow(parent->cumulative_show_ratio_);
  return kWidgetOk;
}

// Climbs from w to the direct child of this widget whose subtree holds it; w may be that child
// itself. None for a null w or one outside the subtree.
WidgetBase* WidgetBase::ChildContaining(WidgetBase* w) {
  for (WidgetBase* node = w; node != nullptr; node = node->parent_) {
    if (node->parent_ == this && HasChild(node)) return node;
  }
  return nullptr;
}

int32_t WidgetBase::MoveAfterSibling(WidgetBase* w) {
  if (parent_ == nullptr) return kWidgetRefused;
  WidgetBase* holder = parent_->ChildContaining(w);
  if (holder == nullptr) return kWidgetRefused;
  // A null next sibling appends. In A, B, C, moving A after B inserts it before C, giving B, A, C.
  // If this widget already follows the holder, it is its own insertion point and MoveChild changes
  // nothing.
  return SetParent(parent_, holder->next_sibling_) < 0 ? kWidgetRefused : kWidgetOk;
}

int32_t WidgetBase::MoveBackOne() {
  if (parent_ == nullptr) return kWidgetRefused;
  if (previous_sibling_ == nullptr) return kWidgetOk;
  return SetParent(parent_, previous_sibling_) < 0 ? kWidgetRefused : kWidgetOk;
}

int32_t WidgetBase::MoveForwardOne() {
  if (parent_ == nullptr) return kWidgetRefused;
  if (next_sibling_ == nullptr) return 1;
  return MoveAfterSibling(next_sibling_);
}

// ---- Finding.

WidgetBase* WidgetBase::FindChild(const ResourceId& id, int32_t mode) {
  if (id.id == 0) return nullptr;
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    // A child being deleted is passed over together with its whole subtree.
    if (child->delete_countdown_ > 0) continue;
    if (child->id_.id == id.id) return child;
    if (mode == 2) continue;
    // The search is depth first, testing a child before its descendants, so the first match in
    // that order wins. Deeper levels use mode 0; only the outermost call turns a match into the
    // direct child for mode 1.
    WidgetBase* found = child->FindChild(id, 0);
    if (found != nullptr) return mode == 1 ? child : found;
  }
  return nullptr;
}

// Answers w itself on success. Outside mode 2 a widget counts as its own ancestor, since the climb
// starts at w.
WidgetBase* WidgetBase::IsAncestorOf(WidgetBase* w, int32_t mode) {
  if (w == nullptr || w->delete_countdown_ > 0) return nullptr;
  if (mode == 2) return w->parent_ == this ? w : nullptr;
  for (WidgetBase* node = w; node != nullptr; node = node->parent_) {
    if (node == this) return w;
  }
  return nullptr;
}

WidgetBase* WidgetBase::GetChildAt(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= child_count_) return nullptr;
  WidgetBase* child = first_child_;
  for (int32_t i = 0; i < index && child != nullptr; ++i) child = child->next_sibling_;
  return child;
}

PageInterface* WidgetBase::GetScreenPage() {
  // The type test must precede the cast, because a screen can also be a plain layer root.
  if (screen_ == nullptr || screen_->IsKindOf(kPageTypeName) == 0) return nullptr;
  return static_cast<PageInterface*>(screen_);
}

CameraInterface* WidgetBase::GetScreenCamera() {
  PageInterface* page = GetScreenPage();
  return page != nullptr ? page->GetCamera() : nullptr;
}

// ---- States.

int32_t WidgetBase::GetState() { return state_; }

int32_t WidgetBase::SetState(int32_t state, int32_t code) {
  // Destroyed is final: no later state replaces it. Setting the current state again neither posts
  // an event nor touches the counters.
  if (state_ == state || state_ == kWidgetStateDestroyed) return kWidgetOk;
  const int32_t old_state = state_;
  state_ = state;
  if ((resize_filter_ & 0x00FF) != 0 && (resize_filter_ & 0x1000) != 0 && layouter_object_) {
    layouter_object_->state |= 1;
  }
  // The parent's count includes this widget, while the widget's own count covers only its
  // descendants. The two states differ here, so at most one branch applies.
  if (parent_ != nullptr) {
    if (old_state == kWidgetStatePreparing)
      parent_->AddChildStateCount(-1);
    else if (state == kWidgetStatePreparing)
      parent_->AddChildStateCount(1);
  }
  int32_t immediate = 0;
  // A negative code selects the state's standard event and, for ready and preparing, an immediate
  // callback. A code of 0 posts nothing; a positive one replaces the standard event and leaves the
  // callback out.
  if (code < 0) {
    switch (state) {
      case kWidgetStateReady:
        code = kStateEventReady;
        immediate = 0x20080004;
        break;
      case kWidgetStateInitialising:
        code = kStateEventInit;
        break;
      case kWidgetStateDestroyed:
        code = kStateEventDestroyed;
        break;
      case kWidgetStatePreparing:
        code = kStateEventPrepare;
        immediate = 0x20080003;
        break;
      default:
        code = 0;
        break;
    }
  }
  if (environment_ != nullptr && code >= 1) {
    const WidgetEvent event =
        WidgetEvent::From(static_cast<uint32_t>(code), this, kEventPhaseRouted, 0, 0, 0, 0, 0);
    (void)environment_->event_queue().Post(event);
  }
  // Unlike the queued event, this does not need an environment.
  if (immediate != 0) {
    WidgetEvent event(static_cast<uint32_t>(code), kEventRouteTarget, kEventPhaseDirect, 0, 0, 0, 0,
                      0);
    (void)FireCallback(immediate, &event);
  }
  return kWidgetOk;
}

// ---- Show ratio and alpha.

void WidgetBase::ApplyShowRatio(float value) {
  if (value >= 0.0f) show_ratio_ = std::min(value, 1.0f);
  UpdateCumulativeShow(parent_ != nullptr ? parent_->cumulative_show_ratio_ : 1.0f);
}

void WidgetBase::UpdateCumulativeShow(float parent_cumulative) {
  // A ratio of 0.5 under a parent's cumulative 0.5 gives 0.25, which the children then multiply by
  // their own.
  cumulative_show_ratio_ = show_ratio_ * parent_cumulative;
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    child->UpdateCumulativeShow(cumulative_show_ratio_);
  }
}

int32_t WidgetBase::ApplyAlpha(float value) {
  if (value >= 0.0f) alpha_ = std::min(value, 1.0f);
  // Must be stored before the loop, because each child reads it through parent_. The -1 passed
  // down keeps the child's own alpha and only recomputes its product.
  cumulative_alpha_ = alpha_ * (parent_ != nullptr ? parent_->cumulative_alpha_ : 1.0f);
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    (void)child->ApplyAlpha(-1.0f);
  }
  return kWidgetOk;
}

// ---- Environment and screen.

int32_t WidgetBase::SetEnvironment(Environment* environment) {
  // Also ends the descent: children of a widget that already has this environment are not visited.
  if (environment == environment_) return kWidgetOk;
  // Needs environment_ to be still the old one, since that is where the registrations are removed.
  DetachFromEnvironment();
  environment_ = environment;
  event_queue_ = environment != nullptr ? &environment->event_queue() : nullptr;
  if (environment != nullptr && (state_flags1_ & kFlag1TouchRegion) != 0) {
    // A refused registration clears the flag, so that a later detach does not try to remove a
    // region that was not added.
    if (environment->AddTouchRegion(this) < 0) state_flags1_ &= ~kFlag1TouchRegion;
  }
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    (void)child->SetEnvironment(environment);
  }
  return kWidgetOk;
}

// Withdraws this widget alone, not its children, and leaves environment_ set; SetEnvironment
// replaces it and then visits the children.
void WidgetBase::DetachFromEnvironment() {
  Environment* environment = environment_;
  if (environment == nullptr) return;
  if (touch_watch_state() != 2) {
    environment->RemoveTouchWatcher(this);
    set_touch_watch_state(2);
  }
  (void)ReleaseAllCaptures(0);
  environment->ForgetWidgetHits(this);
  environment->ForgetFocusMove(0, this);
  environment->ReleaseFocus(this);
  if ((state_flags1_ & kFlag1TouchRegion) != 0) environment->RemoveTouchRegion(this);
}

int32_t WidgetBase::SetScreen(WidgetBase* screen) {
  if (screen == screen_) return kWidgetOk;
  // Widgets with the value 1 in bits 8 to 11 of draw_flags_ are kept in their page's scene list,
  // so the entry has to move with the screen.
  if (((draw_flags_ >> 8) & 0xF) == 1) {
    // GetScreenPage reads screen_, so the old entry must be removed before screen_ is overwritten.
    if (PageInterface* old_page = GetScreenPage(); old_page != nullptr) {
      old_page->RemovePendingWidget(this);
    }
    if (screen != nullptr && screen->IsKindOf(kPageTypeName) != 0) {
      auto* page = static_cast<PageInterface*>(screen);
      // The background is created along with the first listed widget; RemovePendingWidget releases
      // it when the list becomes empty.
      if (page->SceneListCount() == 0) page->CreateSceneBackground();
      page->AppendSceneWidget(this);
    }
  }
  screen_ = screen;
  // The call is virtual: a page among the children puts itself in place of the screen passed down,
  // so its subtree keeps that page as its screen.
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    (void)child->SetScreen(screen);
  }
  return kWidgetOk;
}

// The frame's walks may leave out hooks that do nothing on a plain widget, so giving one of these
// a body means checking those walks too.
void WidgetBase::Hook34() {}
void WidgetBase::Hook72() {}
void WidgetBase::OnFrame() {}
void WidgetBase::OnMatrixHandOver() {}

}  // namespace qel::widget
