// The character conversion core: zero-terminated (or explicitly sized) UTF-8
// to UTF-16 and UTF-16 to UTF-8, one code point at a time, through a
// caller-provided 128-byte context.
//
// Each direction has a length pass (no output buffer: counts the output
// units) and a fill pass (writes at most capacity - 1 units and a zero
// terminator). Both stop at the input's zero unit, at the end of an explicit
// length, or at the first error: the counts then cover what came before the
// error, and the output holds that prefix and a terminator. Output is in the
// machine's byte order; a byte-order mark in the input is an ordinary
// character. The string layer (string_conv.h) decides from the code whether
// to keep the prefix.
//
// UTF-8 input may use the old 5- and 6-byte forms (values up to 0x7FFFFFFF);
// over-long forms and the surrogate range are refused, and a value above
// U+10FFFF cannot become UTF-16.
#pragma once

#include <cstdint>

namespace qel {

// Where a conversion reports its outcome, when the context names one.
struct CharConvReport {
  int32_t code;
  uint32_t consumed;         // input units before the stop
  uint32_t written;          // output units counted or written
  uint32_t last_code_point;  // the last code point converted (0: none)
};

class CharConv {
 public:
  static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
  static constexpr uint32_t kReplacement = 0xFFFD;

  // Clears the context and writes the defaults; kCharConvErrorNoContext for
  // a null context.
  [[nodiscard]] static int32_t Init(CharConv* context);

  // An input length of 0 means zero-terminated. `consumed` (may be null)
  // gets the input units before the stop; the count pointer must be given.
  [[nodiscard]] static int32_t Utf8ToUtf16Length(CharConv* context, const char* input,
                                                 uint32_t input_length, uint32_t* consumed,
                                                 uint32_t* units);
  [[nodiscard]] static int32_t Utf8ToUtf16(CharConv* context, const char* input,
                                           uint32_t input_length, uint32_t* consumed,
                                           char16_t* output, uint32_t capacity,
                                           uint32_t* written);
  [[nodiscard]] static int32_t Utf16ToUtf8Length(CharConv* context, const char16_t* input,
                                                 uint32_t input_length, uint32_t* consumed,
                                                 uint32_t* bytes);
  [[nodiscard]] static int32_t Utf16ToUtf8(CharConv* context, const char16_t* input,
                                           uint32_t input_length, uint32_t* consumed,
                                           char* output, uint32_t capacity, uint32_t* written);

  // Settings; Init writes the defaults, which are all the framework uses.
  CharConvReport* report;  // borrowed; null: no report
  uint32_t input_limit;    // at most this many input units are read
  uint32_t output_limit;   // at most this many output units are written
  // Error handling and byte order: only the defaults (0: stop at the first
  // error, machine order) exist; other values are ignored.
  uint32_t mode;
  uint32_t byte_order;
  int32_t last_error;           // the code of the last conversion
  uint32_t replacement;         // for error handlers (none exists)

 private:
  [[maybe_unused]] unsigned char reserved_[128 - sizeof(CharConvReport*) - 6 * sizeof(uint32_t)];
};
static_assert(sizeof(CharConv) == 128, "the conversion context is 128 bytes");

}  // namespace qel
