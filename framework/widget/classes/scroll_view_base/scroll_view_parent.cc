#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"

#include "framework/runtime/maths/matrix4.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"

namespace qel::widget {

ScrollViewParent::ScrollViewParent(ScrollViewBase* view, int32_t creation_flags)
    : WidgetClass(view, creation_flags) {}

ScrollViewBase* ScrollViewParent::View() {
  return parent_ != nullptr && IsScrollView(parent_) ? static_cast<ScrollViewBase*>(parent_)
                                                      : nullptr;
}

int32_t ScrollViewParent::RemoveChild(WidgetBase* child) {
  const int32_t result = WidgetBase::RemoveChild(child);
  if (result != 0) {
    if (ScrollViewBase* view = View(); view != nullptr) view->OnContentChildRemoved(child);
  }
  return result;
}

void ScrollViewParent::InsertChild(WidgetBase* child, WidgetBase* sibling) {
  WidgetBase::InsertChild(child, sibling);
  if (ScrollViewBase* view = View(); view != nullptr) view->OnContentChildAdded(child);
}

void ScrollViewParent::OnMatrixHandOver() {
  if (stretch_.identity) return;
  // The views hand over a scale whose fourth component is 0, so the flag
  // alone says "stretched" even at rest; an offset of zero with x, y and z
  // at 1 draws nothing differently and leaves the matrices alone.
  const Vector4& o = stretch_.offset;
  const Vector4& s = stretch_.scale;
  if (o.x == 0.0f && o.y == 0.0f && o.z == 0.0f && s.x == 1.0f && s.y == 1.0f && s.z == 1.0f) {
    return;
  }
  const Vector4 scale(stretch_.scale.x, stretch_.scale.y, stretch_.scale.z, scale_.w);
  if (scale.x != scale_.x || scale.y != scale_.y || scale.z != scale_.z) {
    (void)SetScale(scale);
  }
  (void)UpdateWorldMatrix();
  Matrix4 shift = Matrix4::Identity();
  shift.m[12] = stretch_.offset.x;
  shift.m[13] = stretch_.offset.y;
  shift.m[14] = stretch_.offset.z;
  world_matrix_ = shift * world_matrix_;
  // Only the children rebuild their matrices from the shifted one: marking
  // the container's own world matrix dirty would have it rebuilt from its
  // parent before the draw, and the content would be drawn scaled about
  // its origin but never moved back to the viewport's edge.
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    child->MarkTransformDirty(kWorldDirty);
  }
  stretch_applied_ = 1;
}

void ScrollViewParent::RestoreTransform() {
  if (stretch_applied_ == 0) return;
  (void)SetScale(Vector4(1.0f, 1.0f, 1.0f, scale_.w));
  MarkTransformDirty(kLocalDirty);
  stretch_applied_ = 0;
}

}  // namespace qel::widget
