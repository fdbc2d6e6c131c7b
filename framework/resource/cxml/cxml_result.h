// Result codes of the resource document reader (0x80AF05xx).
//
// Each code is listed once; its constant and its printable name come from the
// same list.
#pragma once

#include <cstdint>

#define QEL_CXML_RESULTS(X)                                                                 \
  X(kCxmlOk, 0x00000000)                                                                    \
  /* A header or section shorter than stated: a short read, an image too small, a section   \
     end beyond the image, a short read of an embedded file. */                             \
  X(kCxmlErrorShort, 0x80af0501)                                                            \
  /* A seek to a section or embedded file failed; in a memory image, a section offset at or \
     beyond the image size. */                                                              \
  X(kCxmlErrorSeek, 0x80af0503)                                                             \
  /* The section allocator returned no memory. */                                           \
  X(kCxmlErrorNoMemory, 0x80af0504)                                                         \
  /* Malformed data: an array section whose size is no multiple of 4, a text section not    \
     ending in a zero, a text value without its terminating zero, an array or wide-text     \
     section of a memory image that is not aligned for its values. */                       \
  X(kCxmlErrorMalformed, 0x80af0505)                                                        \
  X(kCxmlErrorVersion, 0x80af0506)                                                          \
  /* An empty handle, an attribute index out of range, or a value outside its section. */   \
  X(kCxmlErrorRange, 0x80af0507)                                                            \
  /* The buffer is smaller than the embedded file. */                                       \
  X(kCxmlErrorBufferTooSmall, 0x80af0508)                                                   \
  /* The embedded file cannot be read from the stream: the document is not one whose file   \
     data stayed on the stream. */                                                          \
  X(kCxmlErrorNotOnStream, 0x80af0509)                                                      \
  X(kCxmlErrorNotFound, 0x80af050a)                                                         \
  X(kCxmlErrorWrongType, 0x80af050b)                                                        \
  X(kCxmlErrorNoAllocator, 0x80af050d)

namespace qel {

#define QEL_CXML_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_CXML_RESULTS(QEL_CXML_RESULT_CONSTANT)
#undef QEL_CXML_RESULT_CONSTANT

// The constant's name ("kCxmlErrorRange"), or null for a code the list does
// not hold.
const char* CxmlResultName(int32_t code);

#define QEL_CXML_RETURN_IF_FAILED(expr)                                             \
  do {                                                                              \
    if (const int32_t qel_cxml_rc_ = (expr); qel_cxml_rc_ < 0) return qel_cxml_rc_; \
  } while (0)

}  // namespace qel
