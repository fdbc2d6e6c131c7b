#include "framework/runtime/string/string_result.h"

namespace qel {

const char* StringResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_STRING_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
