/*
 * Turns result codes into their names by expanding the header's code list into switch cases.
 */
#include "framework/widget/classes/widget_class_result.h"

namespace qel::widget {

const char* WidgetClassResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_WIDGET_CLASS_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel::widget
