/*
 * Moves ball size and colour between a style record and a busy indicator. The shared style part
 * goes first in each method, and a widget that is no busy indicator gets that part alone.
 */
#include "framework/widget/classes/busy_indicator/busyindicator_records.h"

#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t StyleBusyindicator::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("ball_size", &ball_size_, kParamFloat);
  params_->Add("ball_color", &ball_color_, kParamFloat4);
  return kWidgetOk;
}

int32_t StyleBusyindicator::ApplyToWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  Busyindicator* busy = Busyindicator::From(widget);
  if (busy == nullptr) return kWidgetOk;
  // Size 0, the default, leaves both the size and the step angle as they are. The colour has no
  // such test, so without its key the balls turn white.
  if (ball_size_ > 0.0f) {
    busy->set_ball_size(ball_size_);
    busy->set_step_angle(kBusyDefaultStepAngle);
  }
  (void)busy->SetBallColor(ball_color_, 0);
  return kWidgetOk;
}

int32_t StyleBusyindicator::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  Busyindicator* busy = Busyindicator::From(widget);
  if (busy == nullptr) return kWidgetOk;
  ball_size_ = busy->ball_size();
  (void)busy->GetBallColor(&ball_color_, kBusyHead);
  return kWidgetOk;
}

}  // namespace qel::widget
