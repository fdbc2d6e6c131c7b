// Converts any input as UTF-8 to UTF-16 and as UTF-16 to UTF-8, through the
// conversion core and the string layer. Whatever converts cleanly must come
// back to the same units; nothing may crash or read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/runtime/char_conv.h"
#include "framework/runtime/char_conv_result.h"
#include "framework/runtime/string_conv.h"

namespace {

using qel::CharConv;

void Check(bool condition) {
  if (!condition) std::abort();
}

CharConv Context() {
  CharConv context;
  Check(CharConv::Init(&context) == qel::kCharConvOk);
  return context;
}

// The length pass and the fill pass agree, and a clean conversion comes back
// unchanged.
void Utf8RoundTrip(const char* input, uint32_t length) {
  CharConv context = Context();
  uint32_t consumed = 0;
  uint32_t units = 0;
  const int32_t measured = CharConv::Utf8ToUtf16Length(&context, input, length, &consumed, &units);
  std::vector<char16_t> wide(units + 1);
  uint32_t written = 0;
  const int32_t filled = CharConv::Utf8ToUtf16(&context, input, length, nullptr, wide.data(),
                                               units + 1, &written);
  Check(written == units && wide[units] == 0);
  Check(filled == measured);
  if (measured != qel::kCharConvOk || units == 0) return;

  uint32_t bytes = 0;
  Check(CharConv::Utf16ToUtf8Length(&context, wide.data(), units, nullptr, &bytes) ==
        qel::kCharConvOk);
  Check(bytes == consumed);
  std::vector<char> back(bytes + 1);
  Check(CharConv::Utf16ToUtf8(&context, wide.data(), units, nullptr, back.data(), bytes + 1,
                              &written) == qel::kCharConvOk);
  Check(written == bytes && std::memcmp(back.data(), input, bytes) == 0);
}

void Utf16RoundTrip(const char16_t* input, uint32_t length) {
  CharConv context = Context();
  uint32_t consumed = 0;
  uint32_t bytes = 0;
  const int32_t measured = CharConv::Utf16ToUtf8Length(&context, input, length, &consumed, &bytes);
  std::vector<char> narrow(bytes + 1);
  uint32_t written = 0;
  const int32_t filled = CharConv::Utf16ToUtf8(&context, input, length, nullptr, narrow.data(),
                                               bytes + 1, &written);
  Check(written == bytes && narrow[bytes] == 0);
  Check(filled == measured);
  if (measured != qel::kCharConvOk || bytes == 0) return;

  uint32_t units = 0;
  Check(CharConv::Utf8ToUtf16Length(&context, narrow.data(), bytes, nullptr, &units) ==
        qel::kCharConvOk);
  Check(units == consumed);
  std::vector<char16_t> back(units + 1);
  Check(CharConv::Utf8ToUtf16(&context, narrow.data(), bytes, nullptr, back.data(), units + 1,
                              &written) == qel::kCharConvOk);
  Check(written == units && std::memcmp(back.data(), input, units * sizeof(char16_t)) == 0);
}

// The string layer on the zero-terminated text.
void StringRoundTrip(const char* text) {
  qel::WString wide;
  const int32_t units = qel::Utf8ToWString(text, &wide, 0);
  Check(units >= 0 && static_cast<uint32_t>(units) == wide.Length());
  // With every flag the prefix before any damage is kept.
  qel::WString prefix;
  Check(qel::Utf8ToWString(text, &prefix, 0x1E) >= units);
  if (units == 0) return;
  qel::String back;
  Check(qel::WStringToString(wide, &back) == static_cast<int32_t>(std::strlen(text)));
  Check(std::strcmp(back.CStr(), text) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // Exact-size copies, so that a read past the input is caught.
  std::vector<char> bytes(data, data + size);
  if (size != 0) Utf8RoundTrip(bytes.data(), static_cast<uint32_t>(size));
  std::vector<char> terminated(data, data + size);
  terminated.push_back('\0');
  Utf8RoundTrip(terminated.data(), 0);
  StringRoundTrip(terminated.data());

  const size_t count = size / 2;
  std::vector<char16_t> units(count);
  if (count != 0) std::memcpy(units.data(), data, count * 2);
  if (count != 0) Utf16RoundTrip(units.data(), static_cast<uint32_t>(count));
  units.push_back(u'\0');
  Utf16RoundTrip(units.data(), 0);
  return 0;
}
