/*
 * Carries the view's current stretch into the content's ContentStretch record. Notify pulls both
 * vectors from the view and stores them through Set; without a view or a target it does nothing.
 */
#include "framework/widget/classes/scroll_view_base/scroll_notifier.h"

namespace qel::widget {

void ContentStretch::Set(const Vector4& new_offset, const Vector4& new_scale) {
  offset = new_offset;
  scale = new_scale;
  identity = offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f && offset.w == 0.0f &&
             scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f && scale.w == 1.0f;
}

void ContentStretchNotifier::Notify() {
  if (view_ == nullptr) return;
  ContentStretch* target = view_->GetContentStretchTarget();
  if (target == nullptr) return;
  Vector4 offset;
  Vector4 scale;
  view_->GetContentStretch(&offset, &scale);
  target->Set(offset, scale);
}

}  // namespace qel::widget
