/*
 * Walks the drag tracker's views twice, first restoring transforms and then rebuilding matrices.
 * An input pass only triggers the walk; the record's contents are not read.
 */
#include "framework/widget/classes/scroll_view_base/scroll_pass_listener.h"

#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"

namespace qel::widget {

void ScrollViewPassListener::OnInput(const InputRecord& record) { RestoreAll(); }

void ScrollViewPassListener::RestoreAll() {
  const auto& views = ScrollDragTracker::Get().views();
  for (ScrollViewBase* view : views) {
    if (view->content_parent_ != nullptr) view->content_parent_->RestoreTransform();
  }
  // A separate loop, so that no matrix is rebuilt while another view's container still carries its
  // stretch.
  for (ScrollViewBase* view : views) {
    ScrollViewParent* parent = view->content_parent_;
    if (parent != nullptr && (parent->transform_dirty_ & (kLocalDirty | kWorldDirty)) != 0) {
      parent->UpdateWorldMatrixRecursive();
    }
  }
}

}  // namespace qel::widget
