/*
 * Converts between UTF-8 and UTF-16 one code point at a time. All four public conversions go
 * through Convert, which is handed a decoder for the input and an encoder for the output and keeps
 * the limits, the terminator and the error reporting in one place. The length variants run the
 * same loop with a null output, so they count exactly what a fill with enough room would write.
 * Each pass leaves its result in the context, which must have been through Init first.
 */
#include "framework/runtime/string/char_conv.h"

#include <cstring>

#include "framework/runtime/string/char_conv_result.h"

namespace qel {
namespace {

constexpr uint32_t kUnbounded = 0xFFFFFFFFu;

bool IsSurrogate(uint32_t value) { return value >= 0xD800 && value <= 0xDFFF; }
bool IsHighSurrogate(uint32_t value) { return value >= 0xD800 && value <= 0xDBFF; }
bool IsLowSurrogate(uint32_t value) { return value >= 0xDC00 && value <= 0xDFFF; }

// One decoded code point: its value and the input units it took.
struct Decoded {
  int32_t code;
  uint32_t value;
  uint32_t used;
};

// `available` is the units left before an explicit end (kUnbounded for
// zero-terminated input, where the terminator ends a sequence instead).
Decoded DecodeUtf8(const char* input, uint32_t available) {
  // Indexed by the number of continuation bytes: the smallest value that needs that many. It
  // rejects overlong forms, such as C0 80, which decodes to 0 but needs at least 0x80.
  static constexpr uint32_t kMinimum[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  const uint8_t lead = static_cast<uint8_t>(input[0]);
  if (lead < 0x80) return {kCharConvOk, lead, 1};
  if (lead < 0xC0 || lead >= 0xFE) return {kCharConvErrorInvalidSequence, 0, 0};
  const uint32_t follow = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
  // The mask keeps the payload bits of the lead. For E2 82 AC, follow is 2 and the mask 0x0F, so
  // the value goes 0x2, 0x82, 0x20AC.
  uint32_t value = lead & (0x3Fu >> follow);
  for (uint32_t i = 1; i <= follow; ++i) {
    if (i >= available) return {kCharConvErrorTruncated, 0, 0};
    const uint8_t byte = static_cast<uint8_t>(input[i]);
    // In zero-terminated input a sequence cut short fails here, because the terminator is no
    // continuation byte, and nothing after it is read.
    if ((byte & 0xC0) != 0x80) return {kCharConvErrorInvalidSequence, 0, 0};
    value = value << 6 | (byte & 0x3Fu);
  }
  // Surrogates lie between 0x800 and 0xFFFF, so only the three-byte form can hold one without
  // failing the minimum.
  if (value < kMinimum[follow] || (follow == 2 && IsSurrogate(value))) {
    return {kCharConvErrorIllegalValue, 0, 0};
  }
  return {kCharConvOk, value, follow + 1};
}

Decoded DecodeUtf16(const char16_t* input, uint32_t available) {
  const uint32_t unit = input[0];
  if (!IsSurrogate(unit)) return {kCharConvOk, unit, 1};
  if (IsHighSurrogate(unit)) {
    if (available < 2) return {kCharConvErrorTruncated, 0, 0};
    const uint32_t low = input[1];
    if (IsLowSurrogate(low)) {
      // Each half carries 10 bits: D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
      return {kCharConvOk, ((unit - 0xD800) << 10) + (low - 0xDC00) + 0x10000, 2};
    }
  }
  // Reached by a low surrogate that comes first and by a high one whose next unit is not a low
  // one.
  return {kCharConvErrorIllegalValue, 0, 0};
}

// The encoded units of one code point, and the code that ends the
// conversion after they are written (a surrogate value) or instead of them.
struct Encoded {
  int32_t code;
  uint32_t count;
  uint32_t units[6];
};

Encoded EncodeUtf16(uint32_t value) {
  if (value <= 0xFFFF) {
    return {IsSurrogate(value) ? kCharConvErrorIllegalValue : kCharConvOk, 1, {value}};
  }
  if (value <= 0x10FFFF) {
    value -= 0x10000;
    return {kCharConvOk, 2, {0xD800 + (value >> 10), 0xDC00 + (value & 0x3FF)}};
  }
  // DecodeUtf8 accepts five- and six-byte forms, so values above 0x10FFFF do arrive here.
  return {kCharConvErrorOutOfRange, 0, {}};
}

Encoded EncodeUtf8(uint32_t value) {
  if (value < 0x80) return {kCharConvOk, 1, {value}};
  if (value > 0x7FFFFFFF) return {kCharConvErrorInvalidSequence, 0, {}};
  // Continuation bytes carry 6 bits each; the lead keeps what is left.
  const uint32_t follow = value < 0x800       ? 1
                          : value < 0x10000   ? 2
                          : value < 0x200000  ? 3
                          : value < 0x4000000 ? 4
                                              : 5;
  static constexpr uint32_t kLead[6] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  Encoded encoded{kCharConvOk, follow + 1, {}};
  // Fills from the last byte back, taking the low 6 bits each time: 0x20AC gives AC, then 82, and
  // the remaining 2 goes into the lead E2.
  for (uint32_t i = follow; i > 0; --i) {
    encoded.units[i] = 0x80 | (value & 0x3F);
    value >>= 6;
  }
  encoded.units[0] = kLead[follow] | value;
  return encoded;
}

template <typename In, typename Out>
[[nodiscard]] int32_t Convert(CharConv* context, const In* input, uint32_t input_length,
                              uint32_t* consumed, Out* output, uint32_t capacity, uint32_t* written,
                              Decoded (*decode)(const In*, uint32_t), Encoded (*encode)(uint32_t)) {
  if (consumed != nullptr) *consumed = 0;
  if (context == nullptr || written == nullptr) return kCharConvErrorNoContext;
  *written = 0;

  // A length of 0 means zero-terminated input. With an explicit length, a zero unit still ends the
  // conversion early.
  uint32_t end = input_length != 0 ? input_length : kUnbounded;
  if (context->input_limit != CharConv::kNoLimit && context->input_limit < end) {
    end = context->input_limit;
  }
  // The limit leaves out the terminator but the capacity includes it: with capacity 10 and limit 4
  // the capacity becomes 5, leaving room for 4 units. The test for 0 keeps capacity - 1 from
  // wrapping.
  if (output != nullptr && capacity != 0 && context->output_limit != CharConv::kNoLimit &&
      context->output_limit < capacity - 1) {
    capacity = context->output_limit + 1;
  }
  // Output units that fit in front of the terminator.
  const uint32_t room = output == nullptr ? kUnbounded : capacity != 0 ? capacity - 1 : 0;

  int32_t code = kCharConvOk;
  uint32_t position = 0;
  uint32_t count = 0;
  uint32_t last = 0;
  if (input == nullptr) {
    code = kCharConvErrorNullInput;
  } else if (output != nullptr && capacity == 0) {
    code = kCharConvErrorOutputFull;
  } else {
    while (position < end) {
      const Decoded decoded = decode(input + position, end - position);
      if (decoded.code != kCharConvOk) {
        code = decoded.code;
        break;
      }
      // The terminator is neither consumed nor counted.
      if (decoded.value == 0) break;
      const Encoded encoded = encode(decoded.value);
      if (encoded.count == 0) {
        code = encoded.code;
        break;
      }
      // count never exceeds room, so the subtraction cannot wrap, whereas adding to count could. A
      // code point is written whole or not at all.
      if (encoded.count > room - count) {
        code = kCharConvErrorOutputFull;
        break;
      }
      if (output != nullptr) {
        for (uint32_t i = 0; i < encoded.count; ++i) {
          output[count + i] = static_cast<Out>(encoded.units[i]);
        }
      }
      count += encoded.count;
      position += decoded.used;
      last = decoded.value;
      if (encoded.code != kCharConvOk) {
        code = encoded.code;
        break;
      }
    }
  }
  // Failed conversions are terminated too, and count is at most capacity - 1, so the index fits.
  if (output != nullptr && capacity != 0) output[count] = Out{};
  // Replaces success only, so a real input error found while measuring is kept.
  if (code == kCharConvOk && output == nullptr) code = kCharConvErrorNoOutput;

  // After a decoding error or a full output, this is the start of the code point that was not
  // converted, so a caller can resume there.
  if (consumed != nullptr) *consumed = position;
  *written = count;
  // The length functions translate only their return value: after a successful measurement
  // last_error and the report still hold kCharConvErrorNoOutput.
  context->last_error = code;
  if (context->report != nullptr) *context->report = {code, position, count, last};
  return code;
}

// The length pass answers success where the fill pass would say "no output".
[[nodiscard]] int32_t LengthResult(int32_t code) {
  return code == kCharConvErrorNoOutput ? kCharConvOk : code;
}

}  // namespace

int32_t CharConv::Init(CharConv* context) {
  if (context == nullptr) return kCharConvErrorNoContext;
  // The limits are set after the clearing, which would otherwise wipe them.
  std::memset(static_cast<void*>(context), 0, sizeof(CharConv));
  context->report = nullptr;
  context->input_limit = kNoLimit;
  context->output_limit = kNoLimit;
  context->replacement = kReplacement;
  return kCharConvOk;
}

int32_t CharConv::Utf8ToUtf16Length(CharConv* context, const char* input, uint32_t input_length,
                                    uint32_t* consumed, uint32_t* units) {
  // The count leaves out the terminator, so a buffer for the fill pass needs one unit more.
  return LengthResult(Convert<char, char16_t>(context, input, input_length, consumed, nullptr, 0,
                                              units, &DecodeUtf8, &EncodeUtf16));
}

int32_t CharConv::Utf8ToUtf16(CharConv* context, const char* input, uint32_t input_length,
                              uint32_t* consumed, char16_t* output, uint32_t capacity,
                              uint32_t* written) {
  return Convert<char, char16_t>(context, input, input_length, consumed, output, capacity,
                                 written, &DecodeUtf8, &EncodeUtf16);
}

int32_t CharConv::Utf16ToUtf8Length(CharConv* context, const char16_t* input,
                                    uint32_t input_length, uint32_t* consumed, uint32_t* bytes) {
  return LengthResult(Convert<char16_t, char>(context, input, input_length, consumed, nullptr, 0,
                                              bytes, &DecodeUtf16, &EncodeUtf8));
}

int32_t CharConv::Utf16ToUtf8(CharConv* context, const char16_t* input, uint32_t input_length,
                              uint32_t* consumed, char* output, uint32_t capacity,
                              uint32_t* written) {
  return Convert<char16_t, char>(context, input, input_length, consumed, output, capacity,
                                 written, &DecodeUtf16, &EncodeUtf8);
}

const char* CharConvResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_CHAR_CONV_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
