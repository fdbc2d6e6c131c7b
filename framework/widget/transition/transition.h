// Transition: the ready-made in and out animations of a widget, chosen by
// kind. StartIn and StartOut answer the time in milliseconds at which the
// transition ends.
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel::widget {

class Transition {
 public:
  static float StartIn(WidgetBase* widget, uint32_t kind, uint32_t a, uint32_t b, float delay_ms);
  static float StartOut(WidgetBase* widget, uint32_t kind, uint32_t a, uint32_t b, float delay_ms);
};

}  // namespace qel::widget
