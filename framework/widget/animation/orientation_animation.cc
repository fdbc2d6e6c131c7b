/*
 * Carries a private copy of a list of orientation records and stores it in the widget from Step,
 * ahead of the movement done by VectorAnimation.
 */
#include "framework/widget/animation/orientation_animation.h"

#include <algorithm>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {

OrientationAnimation::OrientationAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                                           AnimationCallback end_callback, uintptr_t user_word,
                                           const PropertyDescriptor* descriptor_value,
                                           const Vector4& current,
                                           const OrientationRecord* records_value, int32_t count)
    : VectorAnimation(std::move(timer), widget_value, nullptr, end_callback, user_word,
                      descriptor_value, current, current) {
  // Empty input leaves records null, and Step then does no more than the base class.
  if (records_value != nullptr && count > 0) {
    records.reset(new OrientationRecord[count]);
    std::copy(records_value, records_value + count, records.get());
    recordCount = static_cast<uint16_t>(count);
  }
}

void OrientationAnimation::Step(uintptr_t a, uintptr_t b) {
  const Timer* own = timer();
  // The list must reach the widget before the base step, because start and target both hold the
  // current value until a record is picked.
  if (own != nullptr && own->IsStarted() && records != nullptr) {
    (void)widget->StoreOrientationRecords(key, records.get(), recordCount);
  }
  VectorAnimation::Step(a, b);
}

}  // namespace qel::widget
