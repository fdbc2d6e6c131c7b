/*
 * Expands the QEL_TEXT_RESULTS list into a switch that turns each listed code into its name.
 */
#include "framework/drawobj/text/text_result.h"

namespace qel {

const char* TextResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_TEXT_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
