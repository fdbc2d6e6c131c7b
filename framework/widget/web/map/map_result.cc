/*
 * Names map result codes from the QEL_MAP_RESULTS list, so a code added there is named here too,
 * and prints failures as eight hex digits.
 */
#include "framework/widget/web/map/map_result.h"

#include "platform/kernel/tov_kernel.h"

namespace qel::widget {

const char* MapResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_MAP_RESULTS(X)
#undef X
  }
  return "unknown";
}

void MapLog(const char* what, int32_t code) {
  tovKernelPrintf("[ERROR]Map: %s: %08x\n", what, static_cast<uint32_t>(code));
}

}  // namespace qel::widget
