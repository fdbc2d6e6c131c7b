// The states of widgets whose readiness is that of its parts: a stored
// state of 0, 1 or 3 reads 3 (preparing) while a part is busy and 0
// (ready) otherwise; any other state (2, destroyed) reads as stored.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {

inline int32_t StateOfBusyParts(WidgetBase* widget) {
  const int32_t stored = widget->state_;
  if (stored != kWidgetStateReady && stored != kWidgetStateInitialising &&
      stored != kWidgetStatePreparing) {
    return stored;
  }
  return widget->HasBusyDrawObj() != 0 ? kWidgetStatePreparing : kWidgetStateReady;
}

// A widget that prepares while it loads: states 1 and 3 read as 0 once no
// draw object is busy; any other state as stored.
inline int32_t StateOnceLoaded(WidgetBase* widget) {
  const int32_t stored = widget->state_;
  if ((stored == kWidgetStateInitialising || stored == kWidgetStatePreparing) &&
      widget->HasBusyDrawObj() == 0) {
    return kWidgetStateReady;
  }
  return stored;
}

}  // namespace qel::widget
