/*
 * Maps a result code to its constant's name through cases expanded from the QEL_JOB_RESULTS list.
 */
#include "framework/runtime/job/job_result.h"

namespace qel {

const char* JobResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_JOB_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
