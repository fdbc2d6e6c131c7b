/*
 * Names result codes through a switch expanded from QEL_IME_RESULTS, which therefore needs
 * distinct values.
 */
#include "framework/widget/web/ime/ime_result.h"

namespace qel::widget {

const char* ImeResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_IME_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel::widget
