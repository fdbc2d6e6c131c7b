// Page: the hidden and edit modes, the focus widget and the edit frame that
// follows it.
#include <cmath>

#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/environment/environment.h"

namespace qel::widget {
namespace {

constexpr uint32_t kTouchCategories = 0x20 | 0x40;
constexpr uint16_t kFreeDrag = 0x110;
constexpr uint32_t kFrameAlphaKey = 0x10010003;
constexpr float kFrameFadeMs = 500.0f;
constexpr float kFrameAlphaFirst = 0.6f;
constexpr float kFrameAlphaSecond = 0.3f;
constexpr float kFrameMargin = 4.0f;
constexpr float kHandleSide = 10.0f;
constexpr uint32_t kResizeMask = 0xFF02;

bool IsEditMode(int32_t mode) { return mode == 2 || mode == 3; }

// The new plane is detached from its GlobalPtr, so from here on it lives in the widget tree under
// its parent and the page keeps only a raw pointer.
WidgetBase* MakeEditPlane(WidgetBase* parent) {
  GlobalPtr<Plane> made = MakeGlobal<Plane>(parent, 0);
  if (made == nullptr) return nullptr;  // the mode goes on without it
  Plane* plane = made.Detach();
  plane->accepted_mask_ |= kTouchCategories;
  plane->state_flags1_ &= static_cast<uint8_t>(~kFlag1PageOverride);
  return plane;
}

bool SameVector(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The margin is added once per axis, not once per side: a 100 by 50 widget gets a 104 by 54 frame.
Vector4 Grown(const Vector4& size) {
  return Vector4(size.x + kFrameMargin, size.y + kFrameMargin, size.z + kFrameMargin,
                 size.w + kFrameMargin);
}

// The focus widget leaves the page's care when it is destroyed.
void ForgetFocus(WidgetBase* widget, uintptr_t word) {
  // The word is the page that WatchDestroy registered. Going through SetFocusWidget also restores
  // the settings in an edit mode and tells the focus callback.
  auto* page = reinterpret_cast<Page*>(word);
  if (page->GetFocusWidget() == widget) page->SetFocusWidget(nullptr);
}

// An entry is recognised by function and page together, so several pages can watch one widget, and
// watching twice adds no second entry.
void WatchDestroy(WidgetBase* widget, Page* page, bool on) {
  if (widget == nullptr) return;
  Array<DestroyCallback>& list = widget->destroy_callbacks_;
  const DestroyCallback mine{&ForgetFocus, reinterpret_cast<uintptr_t>(page)};
  int32_t free_slot = -1;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list[i].function == mine.function && list[i].word == mine.word) {
      // The slot is blanked, not removed, so the other entries keep their indices. ForgetFocus
      // leads back here while the widget is being destroyed, when its list may still be in use.
      if (!on) list[i] = DestroyCallback{};
      return;
    }
    if (list[i].function == nullptr && free_slot < 0) free_slot = i;
  }
  if (!on) return;
  if (free_slot >= 0) {
    list[free_slot] = mine;
  } else {
    (void)list.PushBack(mine);
  }
}

}  // namespace

// Used by the page's destructor: it drops the watch so that the widget cannot later call into a
// dead page, and neither restores settings nor raises the focus callback.
void Page::ForgetFocusWidget() {
  WatchDestroy(focus_widget_, this, false);
  focus_widget_ = nullptr;
}

// There is one saved set, so the previous widget must get its settings back before this overwrites
// them.
void Page::SaveSettings(WidgetBase* widget) {
  saved_focus_.autoCapture = widget != nullptr ? widget->touch_capture_policy_ : 0;
  saved_focus_.touchTrackMode = widget != nullptr ? widget->one_pointer_mode_ : 0;
  saved_focus_.childrenHit = widget != nullptr ? widget->child_hit_block_ : 0;
  if (widget != nullptr) {
    for (int i = 0; i < 3; ++i) saved_focus_.further[i] = widget->snap_grid_[i];
  }
}

void Page::RestoreSettings(WidgetBase* widget) {
  if (widget == nullptr) return;
  widget->touch_capture_policy_ = saved_focus_.autoCapture;
  widget->SetTouchTrackMode(saved_focus_.touchTrackMode);
  widget->child_hit_block_ = saved_focus_.childrenHit;
  for (int i = 0; i < 3; ++i) widget->snap_grid_[i] = saved_focus_.further[i];
}

// Needs a frame plane; both callers check for one first. Clearing the flag makes OnAdjustFrame run
// ShowAnimated again the next time there is a focus widget.
void Page::HideFrame() {
  frame_plane_->state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
  (void)frame_plane_->HideAnimated(1, 0.0f);
  frame_plane_->Hide(nullptr, 2, nullptr, 0.0f);
}

void Page::DestroyEditPlanes() {
  if (frame_plane_ != nullptr) frame_plane_->Destroy();  // its handle goes with it
  frame_plane_ = nullptr;
  handle_plane_ = nullptr;
}

// The frame starts hidden and is shown by OnAdjustFrame once a focus widget exists. If either
// plane cannot be made its pointer stays null, which the other methods check for.
void Page::CreateEditPlanes() {
  frame_plane_ = MakeEditPlane(this);
  if (frame_plane_ == nullptr) return;
  if (focus_widget_ != nullptr) (void)frame_plane_->QueueMoveAfter(focus_widget_);
  HideFrame();
  frame_plane_->child_hit_block_ = 0;
  frame_plane_->pre_hit_mode_ = 2;
  frame_plane_->post_hit_mode_ = 2;
  // The handle is a child of the frame, so it moves with the frame and is destroyed with it.
  handle_plane_ = MakeEditPlane(frame_plane_);
  if (handle_plane_ == nullptr) return;
  (void)handle_plane_->SetSize(Vector4(kHandleSide, kHandleSide, 0.0f, 0.0f));
  handle_plane_->touch_capture_policy_ = 1;
  handle_plane_->SetTouchTrackMode(kFreeDrag);
  handle_plane_->pre_hit_mode_ = 0;
  handle_plane_->post_hit_mode_ = 0;
}

// mode_ changes first, and SetFocusWidget at the end acts on the new mode, not on the one being
// left.
void Page::SetMode(int32_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  if (mode == 1) {
    // An equal mode has already returned above, so a second SetMode(1) cannot save the 0 applied
    // here as the ratio to go back to.
    saved_show_ratio_ = show_ratio_;
    ApplyShowRatio(0.0f);
  } else {
    ApplyShowRatio(saved_show_ratio_);
  }
  if (!IsEditMode(mode)) {
    DestroyEditPlanes();
    // SetFocusWidget below restores settings only while mode_ is an edit mode. On the way from 2
    // to 0 it would skip that, so it is done here; from 2 to 3 it does it itself.
    RestoreSettings(focus_widget_);
  } else {
    DestroyEditPlanes();
    CreateEditPlanes();
  }
  SetFocusWidget(nullptr);
}

// Accepts none or a widget in this page's tree; others are ignored. The order matters: restore the
// previous widget, move the destroy watch, save the new widget's settings, and only then change
// them.
void Page::SetFocusWidget(WidgetBase* widget) {
  if (widget == focus_widget_) return;
  if (widget != nullptr && IsAncestorOf(widget, 0) == nullptr) return;
  WidgetBase* previous = focus_widget_;
  if (IsEditMode(mode_) && previous != nullptr) RestoreSettings(previous);
  WatchDestroy(previous, this, false);
  focus_widget_ = widget;
  WatchDestroy(widget, this, true);
  SaveSettings(widget);
  if (mode_ == 2 && widget != nullptr) {
    // These overwrite what SaveSettings has just stored. A widget whose capture policy was 0 holds
    // 1 while it is edited and gets 0 back when it loses the focus.
    widget->touch_capture_policy_ = 1;
    widget->SetTouchTrackMode(kFreeDrag);
    widget->child_hit_block_ = 0;
    for (int i = 0; i < 3; ++i) widget->snap_grid_[i] = edit_settings_[i];
    if (handle_plane_ != nullptr) handle_plane_->touch_capture_policy_ = 1;
  } else if (handle_plane_ != nullptr) {
    // Reached in mode 3, or in mode 2 without a focus widget: the handle stops capturing touches.
    handle_plane_->touch_capture_policy_ = 0;
  }
  if (IsEditMode(mode_)) {
    // The focus, the watch and the saved settings are already up to date when the callback runs,
    // so it can ask the page for the new focus.
    if (focus_callback_ != nullptr) focus_callback_(widget, previous, 0);
    if (frame_plane_ != nullptr && widget != nullptr) {
      (void)frame_plane_->QueueMoveAfter(widget);
      (void)frame_plane_->SetAlpha(NewWidgetTimer(kFrameFadeMs, 0), kFrameAlphaKey, 0,
                                   kFrameAlphaFirst);
      (void)frame_plane_->SetAlpha(NewWidgetTimer(kFrameFadeMs, 0), kFrameAlphaKey, 0,
                                   kFrameAlphaSecond);
      // OnAdjustFrame shrinks the handle to nothing while there is no focus widget, so its size
      // has to be set again here.
      if (handle_plane_ != nullptr) {
        (void)handle_plane_->SetSize(Vector4(kHandleSide, kHandleSide, 0.0f, 0.0f));
      }
    }
  } else if (focus_callback_ != nullptr) {
    focus_callback_(nullptr, previous, 0);
  }
}

// Works in two directions: normally the frame copies the focus widget's placement, but while the
// handle is held the handle's position sets the widget's size.
void Page::OnAdjustFrame() {
  if (frame_plane_ == nullptr) return;
  if (focus_widget_ == nullptr) {
    HideFrame();
    (void)frame_plane_->SetSize(Vector4());
    if (handle_plane_ != nullptr) (void)handle_plane_->SetSize(Vector4());
    return;
  }
  // Position and rotation are taken relative to the page, because the frame is the page's child
  // and not the focus widget's.
  const Vector4 position = focus_widget_->GetPosition(0, this);
  const Quaternion rotation = focus_widget_->GetRotationQuat(0, this);
  const Vector4 size = focus_widget_->GetSize(0);
  const uint32_t align[3] = {focus_widget_->AlignMode(0), focus_widget_->AlignMode(1),
                             focus_widget_->AlignMode(2)};
  // The flag lets ShowAnimated run once after each HideFrame instead of on each call.
  if ((frame_plane_->state_flags1_ & kFlag1ShownByTransition) == 0) {
    frame_plane_->state_flags1_ |= kFlag1ShownByTransition;
    (void)frame_plane_->ShowAnimated(1, 0.0f);
  }
  frame_plane_->Show(nullptr, 2, nullptr, 0.0f);
  HitRecord held;
  const bool dragged = handle_plane_ != nullptr && environment_ != nullptr &&
                       environment_->FindTouchCapture(&held, handle_plane_) == 0;
  if (!dragged) {
    (void)frame_plane_->SetAlign(align[0], align[1], align[2]);
    const Quaternion& r = frame_plane_->rotation_;
    if (r.x != rotation.x || r.y != rotation.y || r.z != rotation.z || r.w != rotation.w) {
      (void)frame_plane_->SetRotationQuat(rotation);
    }
    if (!SameVector(frame_plane_->GetPosition(0), position)) {
      (void)frame_plane_->SetPosition(position);
    }
    // The handle is placed only when the size changes, at half the size with y negated: a 200 by
    // 100 widget puts it at (100, -50).
    if (!SameVector(frame_plane_->GetSize(0), Grown(size))) {
      (void)frame_plane_->SetSize(Grown(size));
      if (handle_plane_ != nullptr) {
        (void)handle_plane_->SetPosition(
            Vector4(size.x * 0.5f, -size.y * 0.5f, size.z * 0.5f, size.w * 0.5f));
      }
    }
    return;
  }
  Vector4 p = handle_plane_->GetPosition(0);
  // Undoes the negated y of the handle's resting place, so that all lanes compare with half the
  // size.
  p.y = -p.y;
  // For a 200 by 100 widget with the handle dragged to (120, -70), x gives 2 * 120 - 200 = 40 and
  // y gives 2 * 70 - 100 = 40.
  float delta[4] = {2.0f * p.x - size.x, 2.0f * p.y - size.y, 2.0f * p.z - size.z,
                    2.0f * p.w - size.w};
  for (int axis = 0; axis < 3; ++axis) {
    // A non-zero align mode takes half the change, 20 instead of 40 in that example. The fourth
    // lane has no align mode and keeps its full change.
    if (align[axis] != 0) delta[axis] *= 0.5f;
  }
  // A handle held but still at its resting place gives 2 * 100 - 200 = 0, and the widget is not
  // resized.
  if (delta[0] == 0.0f && delta[1] == 0.0f && delta[2] == 0.0f && delta[3] == 0.0f) return;
  (void)focus_widget_->ApplySizeAdjusted(
      Vector4(size.x + delta[0], size.y + delta[1], size.z + delta[2], size.w + delta[3]),
      kResizeMask, 1);
  (void)frame_plane_->SetSize(Grown(focus_widget_->GetSize(0)));
}

}  // namespace qel::widget
