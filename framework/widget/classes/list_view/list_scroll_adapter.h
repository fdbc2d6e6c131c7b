// ListScrollAdapter: lets the scroll machinery move a list view. The
// position goes to the list view's setter by address; the getter answers
// the list view's position as four floats, the last two 0.
#pragma once

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/list_view/list_cell.h"

namespace qel::widget {

class ListScrollAdapter : public GlobalHeapObject {
 public:
  explicit ListScrollAdapter(ListScrollTarget* list_view) : list_view_(list_view) {}
  virtual ~ListScrollAdapter() = default;

  virtual void SetScrollPosition(float x, float y) {
    const float position[2] = {x, y};
    if (list_view_ != nullptr) list_view_->SetScrollPosition(position);
  }
  virtual Vector4 GetScrollPosition() {
    if (list_view_ == nullptr) return Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector2 p = list_view_->GetScrollPosition();
    return Vector4(p.x, p.y, 0.0f, 0.0f);
  }

 private:
  ListScrollTarget* list_view_;  // not owned: the list view owns the adapter
};

}  // namespace qel::widget
