#include "framework/runtime/input/input_result.h"

namespace qel {

const char* InputResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_INPUT_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
