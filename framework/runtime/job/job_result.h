// Result codes of jobs and job queues.
#pragma once

#include <cstdint>

namespace qel {

#define QEL_JOB_RESULTS(X)                                                   \
  X(kJobOk, 0x0)                                                             \
  /* The job is not new: it is queued, running or done already. */           \
  X(kJobErrorNotNew, 0x80AF0901)                                             \
  /* The queue has no worker thread (none could be started). */              \
  X(kJobErrorNoWorkers, 0x80AF0902)                                          \
  /* A negative slot index, a null queue or an empty job reference. */      \
  X(kJobErrorInvalidArgument, 0x80AF0903)                                    \
  /* The framework's general out-of-memory code: no room for a list node. */ \
  X(kJobErrorNoMemory, 0x80AF0022)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_JOB_RESULTS(X)
#undef X

// The constant's name ("kJobErrorNotNew"), or "unknown".
const char* JobResultName(int32_t code);

}  // namespace qel
