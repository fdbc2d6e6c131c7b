// Result codes of the file facility (0x80AF50xx), shared by every File.
//
// Each code is listed once; its constant and its printable name come from the
// same list. Platform failures reach callers only as these codes (see
// map_file_error.h).
#pragma once

#include <cstdint>

#define QEL_FILE_RESULTS(X)                                                                    \
  X(kFileOk, 0x00000000)                                                                       \
  /* A write-out moved the position to an unexpected place, wrote nothing or more than asked, \
     or the buffer position lies outside the buffer. */                                        \
  X(kFileInconsistent, 0x80af5001)                                                             \
  /* Null buffer or record, an open record of another kind, a position out of range. */        \
  X(kFileInvalidArgument, 0x80af5002)                                                          \
  X(kFileNoMemory, 0x80af5003)                                                                 \
  /* Writing or syncing a file that cannot be written; platform refusals. */                   \
  X(kFileNotPermitted, 0x80af5004)                                                             \
  X(kFileNotSupported, 0x80af5005)                                                             \
  /* The wrapper has no inner file. */                                                         \
  X(kFileNoInner, 0x80af5006)                                                                  \
  /* Platform failures, in the order of the platform's error numbers 9, 2, 24, 19, 13, 17,    \
     28. */                                                                                    \
  X(kFileBadDescriptor, 0x80af5021)                                                            \
  X(kFileNoEntry, 0x80af5022)                                                                  \
  X(kFileTooManyOpen, 0x80af5023)                                                              \
  X(kFileNoDevice, 0x80af5024)                                                                 \
  X(kFileAccessDenied, 0x80af5025)                                                             \
  X(kFileExists, 0x80af5026)                                                                   \
  X(kFileNoSpace, 0x80af5027)                                                                  \
  X(kFileAlreadyOpen, 0x80af5028)                                                              \
  X(kFileNotOpen, 0x80af5029)                                                                  \
  /* An asynchronous operation is pending. */                                                  \
  X(kFileBusy, 0x80af5041)                                                                     \
  X(kFileNoAsyncPending, 0x80af5042)                                                           \
  X(kFileHttpNoContentLength, 0x80af5051)                                                      \
  /* The HTTP response carries no "Last-Modified" header. */                                   \
  X(kFileHttpNoLastModified, 0x80af5053)

namespace qel {

#define QEL_FILE_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_FILE_RESULTS(QEL_FILE_RESULT_CONSTANT)
#undef QEL_FILE_RESULT_CONSTANT

// The constant's name ("kFileNoEntry"), or null for a code the list does not
// hold.
const char* FileResultName(int32_t code);

// Operations that answer a position or a size carry a failure as the code
// sign-extended, so both the whole value and its low 32 bits are negative.
constexpr int64_t FileError64(int32_t code) { return static_cast<int64_t>(code); }

// Returns a failing (negative) code at once.
#define QEL_FILE_RETURN_IF_FAILED(expr)                       \
  do {                                                        \
    if (const int32_t qel_file_rc_ = (expr); qel_file_rc_ < 0) \
      return qel_file_rc_;                                    \
  } while (0)

}  // namespace qel
