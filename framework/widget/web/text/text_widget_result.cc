#include "framework/widget/web/text/text_widget_result.h"

namespace qel::widget {

const char* TextWidgetResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_TEXT_WIDGET_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel::widget
