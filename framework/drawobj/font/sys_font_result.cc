/*
 * Turns a result code into its constant's name through a switch generated from the shared list of
 * codes.
 */
#include "framework/drawobj/font/sys_font_result.h"

namespace qel {

const char* SysFontResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_SYS_FONT_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
