/*
 * Turns a thread result code into its constant's name, with switch cases expanded from
 * QEL_THREAD_RESULTS.
 */
#include "framework/runtime/thread/thread_result.h"

namespace qel {

const char* ThreadResultName(int32_t code) {
  switch (code) {
#define X(name, value) \
  case name:           \
    return #name;
    QEL_THREAD_RESULTS(X)
#undef X
    default:
      return "unknown";
  }
}

}  // namespace qel
