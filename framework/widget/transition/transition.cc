#include "framework/widget/transition/transition.h"

namespace qel::widget {

// FIXME: no transition kind is built yet; each one answers that it ends at
// once, after its delay.
float Transition::StartIn(WidgetBase* widget, uint32_t kind, uint32_t a, uint32_t b,
                          float delay_ms) {
  return delay_ms;
}

float Transition::StartOut(WidgetBase* widget, uint32_t kind, uint32_t a, uint32_t b,
                           float delay_ms) {
  return delay_ms;
}

}  // namespace qel::widget
