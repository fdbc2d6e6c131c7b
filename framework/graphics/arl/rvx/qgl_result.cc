/*
 * Names result codes through a switch generated from QEL_QGL_RESULTS, so list and names stay in
 * step.
 */
#include "framework/graphics/arl/rvx/qgl_result.h"

namespace qel {

const char* QglResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_QGL_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
