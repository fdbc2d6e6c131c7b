// WidgetBase: the hit area that touch hit-testing derives from the widget's
// size, its drawn bounds or a size of its own.
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

bool IsZero3(const Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

Vector2 WidgetBase::SetHitArea(uint8_t mode, const Vector4& size, const Vector4& offset) {
  touch_area_kind_ = mode;
  if (!(IsZero3(size) && IsZero3(offset))) {
    if (touch_area_ == nullptr) {
      if (auto made = MakeGlobal<TouchArea>()) touch_area_ = made.Take();
    }
    if (touch_area_ != nullptr) {
      touch_area_->offset = offset;
      touch_area_->extent = size;
    }
  }
  return Vector2(size.x, size.y);
}

}  // namespace qel::widget
