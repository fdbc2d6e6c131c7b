// The framework's own decompressor for zlib streams (an RFC 1950 header
// around RFC 1951 deflate data).
//
// It expands a whole stream in one call, from memory into a buffer of known
// size: the output buffer is the whole history window, nothing is allocated
// and every working table lives in the call's frame. It reads only the
// `input_size` bytes it is given: a stream that would run past them is a
// data error. The stream's Adler-32 trailer is handed back on request, never
// compared with the output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

#define QEL_INFLATE_RESULTS(X)                                                         \
  /* The header check fails, or the deflate data is malformed or cut short. */        \
  X(kInflateErrorData, 0x80560100)                                                     \
  /* The output does not fit into the capacity. */                                     \
  X(kInflateErrorOutputFull, 0x80560101)                                               \
  /* A compression method other than 8, or a preset dictionary. */                     \
  X(kInflateErrorUnsupported, 0x80560102)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_INFLATE_RESULTS(X)
#undef X

// The constant's name ("kInflateErrorData"), or "unknown".
const char* InflateResultName(int32_t code);

// Expands the zlib stream in input[0, input_size) into output[0, capacity).
// Answers the number of bytes written, or one of the codes above (logged);
// after a failure the output holds what was decoded before it. A capacity
// above INT32_MAX counts as INT32_MAX, and a null output as no capacity.
// When `adler32` is given, a successful call stores there the big-endian word
// that follows the deflate data (which must then lie within the input).
[[nodiscard]] int32_t Inflate(void* output, size_t capacity, const void* input,
                              size_t input_size, uint32_t* adler32 = nullptr);

// Reads the two header bytes (and the dictionary id when FDICT is set).
// Answers 0, or kInflateErrorData when the check value CMF * 256 + FLG is not
// a multiple of 31 or the header does not fit into `input_size` bytes. Each
// out-parameter may be null; `data_start` gets the first byte after the
// header.
[[nodiscard]] int32_t ParseZlibHeader(const uint8_t* input, size_t input_size, uint8_t* cmf,
                                      uint8_t* flg, uint32_t* dictionary_id,
                                      const uint8_t** data_start);

// True when the first two bytes pass the header check.
bool IsZlibHeader(const uint8_t* input, size_t input_size);

// The first byte after the header, or null when the header check fails.
const uint8_t* ZlibDataStart(const uint8_t* input, size_t input_size);

// The big-endian value of four bytes.
uint32_t ReadBE32(const uint8_t* bytes);

}  // namespace qel
