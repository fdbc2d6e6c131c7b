/*
 * Builds its switch from the QEL_DRAWER_RESULTS list, so added codes are named without edits here.
 */
#include "framework/graphics/drawer/drawer_result.h"

namespace qel {

const char* DrawerResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_DRAWER_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
