/*
 * Expands the header's result list into switch cases, so each name stays with its code.
 */
#include "framework/drawobj/base/draw_obj_result.h"

namespace qel {

const char* DrawObjResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_DRAW_OBJ_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
