// The records' entries in a widget's destroy-callback array: appended (an
// array without storage first gets room for one, a full one grows by 10)
// and erased again, the first entry of that function and word.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {

void AppendDestroyCallback(WidgetBase* widget, DestroyCallbackFunction function, uintptr_t word);
void EraseDestroyCallback(WidgetBase* widget, DestroyCallbackFunction function, uintptr_t word);
// True when the widget's array holds that function with that word.
bool HasDestroyCallback(const WidgetBase* widget, DestroyCallbackFunction function,
                        uintptr_t word);

}  // namespace qel::widget
