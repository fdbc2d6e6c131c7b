// Result codes inside the synthesis library: small negative integers. The
// library's handle interface turns failures into the 0x8042xxxx codes that
// its users see.
#pragma once

#include <cstdint>

namespace nuv {

#define NUV_AS_RESULTS(X)                                                         \
  X(kAsOk, 0)                                                                     \
  /* Destruction refused: the object is still in use. */                          \
  X(kAsErrorInUse, -1)                                                            \
  /* A table is full: the message callbacks, a job queue. */                      \
  X(kAsErrorFull, -2)                                                             \
  /* A kernel mutex that a module needs could not be created; the module is not   \
     made, so that it never runs unlocked. */                                     \
  X(kAsErrorLockCreate, -3)                                                       \
  /* A null or dead handle at a gate, an operation the class does not provide, a  \
     memory size other than the measured one, a rack list longer than the table,  \
     a configuration key that nobody read. */                                     \
  X(kAsErrorInvalid, -4)                                                          \
  /* Configuration text: a key without "=", an empty or malformed value, or sizes \
     that do not fit the library's 32-bit memory counts. */                       \
  X(kAsErrorConfig, -5)                                                           \
  /* A null or dead handle at destruction; a parent that is being destroyed. */   \
  X(kAsErrorDead, -6)                                                             \
  /* Release of a record lock that is not held. */                                \
  X(kAsErrorNotLocked, -7)                                                        \
  /* An unrecognised class name or record kind. */                                \
  X(kAsErrorUnknown, -9)                                                          \
  /* A handle's header or tail word is damaged. */                                \
  X(kAsErrorBroken, -100)

#define NUV_AS_RESULT_CONSTANT(name, value) inline constexpr int32_t name = (value);
NUV_AS_RESULTS(NUV_AS_RESULT_CONSTANT)
#undef NUV_AS_RESULT_CONSTANT

// The constant's name ("kAsErrorInUse"), or "unknown".
const char* AsResultName(int32_t code);

// Returns a failing (negative) code at once.
#define NUV_RETURN_IF_FAILED(expr)                                   \
  do {                                                               \
    if (const int32_t nuv_rc_ = (expr); nuv_rc_ < 0) return nuv_rc_; \
  } while (0)

}  // namespace nuv
