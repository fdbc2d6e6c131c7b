/*
 * Turns a result code into its constant's name through a switch generated from the header's list.
 */
#include "framework/graphics/surface/surface_result.h"

namespace qel {

const char* SurfaceResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_SURFACE_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
