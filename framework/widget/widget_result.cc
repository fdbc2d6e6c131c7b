#include "framework/widget/widget_result.h"

namespace qel::widget {

const char* WidgetResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_WIDGET_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel::widget
