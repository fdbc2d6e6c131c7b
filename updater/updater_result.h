// Result codes that the application shell makes itself (facility 0x8018, the
// engine's). Every other failure the shell meets is the engine's own code
// (engine_result.h) or a platform code, passed up unchanged; the shell names
// those through the engine's list and never declares them again.
#pragma once

#include <cstdint>

#define UPDATER_SHELL_RESULTS(X)                                                     \
  /* The update context's result before any step stored one. The value is the */    \
  /* engine's queue-closed code, and sharing it is safe: that code never leaves */  \
  /* the engine. A queue is closed only by the engine's worker after one of its */  \
  /* steps failed, and the run then answers the worker's own failure instead, so */ \
  /* no failure that reaches the context can be taken for "not set" (which */       \
  /* would end the run as a success). */                                            \
  X(kResultNotSet, 0x80180008)                                                      \
  /* A report reached the text view while its frame buffers were not set up. */     \
  X(kTextViewNotReady, 0x80182800)

namespace updater {

#define UPDATER_SHELL_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
UPDATER_SHELL_RESULTS(UPDATER_SHELL_RESULT_CONSTANT)
#undef UPDATER_SHELL_RESULT_CONSTANT

// The constant's name ("kTextViewNotReady"), or null for a code that the list
// does not hold.
const char* ShellResultName(int32_t code);

}  // namespace updater
