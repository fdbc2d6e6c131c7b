// Result codes of the character conversion core (facility 0x805C).
#pragma once

#include <cstdint>

namespace qel {

#define QEL_CHAR_CONV_RESULTS(X)                                                        \
  X(kCharConvOk, 0x0)                                                                   \
  /* A null context or a null count pointer. */                                        \
  X(kCharConvErrorNoContext, 0x805C0001)                                                \
  /* A null input. */                                                                   \
  X(kCharConvErrorNullInput, 0x805C0010)                                                \
  /* An input of explicit length ends inside a sequence. */                             \
  X(kCharConvErrorTruncated, 0x805C0011)                                                \
  /* An invalid byte sequence (in zero-terminated input also a cut-off sequence). */   \
  X(kCharConvErrorInvalidSequence, 0x805C0014)                                          \
  /* An over-long UTF-8 form, a UTF-8 surrogate, an unpaired UTF-16 surrogate. */      \
  X(kCharConvErrorIllegalValue, 0x805C0015)                                             \
  /* A code point above U+10FFFF, which UTF-16 cannot hold. */                          \
  X(kCharConvErrorOutOfRange, 0x805C0024)                                               \
  /* No output buffer: the length pass; the length functions answer 0 instead. */      \
  X(kCharConvErrorNoOutput, 0x805C0030)                                                 \
  /* The output buffer is too small. */                                                 \
  X(kCharConvErrorOutputFull, 0x805C0031)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_CHAR_CONV_RESULTS(X)
#undef X

// The constant's name ("kCharConvErrorTruncated"), or "unknown".
const char* CharConvResultName(int32_t code);

}  // namespace qel
