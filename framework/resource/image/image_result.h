// Result codes of the image facility (0x80AF55xx) and the last image error.
//
// Every failure of the image layer returns false or an empty reference and
// leaves its code in the last image error, which the caller reads right after
// the failing call. The word is kept per thread, so decodes that run on job
// threads at the same time keep their own codes.
#pragma once

#include <cstdint>

#define QEL_IMAGE_RESULTS(X)                                                                  \
  X(kImageOk, 0x00000000)                                                                     \
  /* No signature matched; an unknown format code; a header, bit count or compression that   \
     the decoder does not support. */                                                         \
  X(kImageErrorUnsupported, 0x80af5500)                                                       \
  /* The data is broken: a short header, colour table or row; chunks, tables or entries that \
     lie outside the data; a header that could not be read for another reason. */            \
  X(kImageErrorBrokenData, 0x80af5501)                                                        \
  /* The data is not of the asked format, or no decoder could be made for it. */              \
  X(kImageErrorNotThisFormat, 0x80af5502)                                                     \
  /* The file could not be positioned at the image's start. */                                \
  X(kImageErrorFileSeek, 0x80af5503)                                                          \
  /* A decoder's source could not be positioned. */                                           \
  X(kImageErrorSourceSeek, 0x80af5504)                                                        \
  /* The image's bytes could not be read in full, or its size and offset do not fit the      \
     file. */                                                                                 \
  X(kImageErrorShortRead, 0x80af5505)                                                         \
  /* The caller's cancel function asked to stop. */                                           \
  X(kImageErrorCancelled, 0x80af5506)                                                         \
  /* Out of memory, or a buffer size that does not fit 32 bits. */                            \
  X(kImageErrorNoMemory, 0x80af5507)

namespace qel {

#define QEL_IMAGE_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_IMAGE_RESULTS(QEL_IMAGE_RESULT_CONSTANT)
#undef QEL_IMAGE_RESULT_CONSTANT

// The constant's name ("kImageErrorBrokenData"), or null for a code the list
// does not hold.
const char* ImageResultName(int32_t code);

// Stores `code` as this thread's last image error; answers 1.
int32_t SetImageError(int32_t code);
// This thread's last image error (0 until one is set).
int32_t GetImageError();

// A failure with its code: logs "[ERROR]<where>: <what>: <code>", stores the
// code as the last image error and answers false.
bool FailImage(const char* where, const char* what, int32_t code);

}  // namespace qel
