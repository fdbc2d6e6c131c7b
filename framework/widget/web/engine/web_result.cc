#include "framework/widget/web/engine/web_result.h"

namespace qel::widget {

const char* WebResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_WEB_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel::widget
