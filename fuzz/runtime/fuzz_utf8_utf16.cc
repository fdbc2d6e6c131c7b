// Converts any input as UTF-8 to UTF-16 and as UTF-16 to UTF-8, through the
// conversion core and the string layer. Whatever converts cleanly must come
// back to the same units; nothing may crash or read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/runtime/string/char_conv.h"
#include "framework/runtime/string/char_conv_result.h"
#include "framework/runtime/string/string_conv.h"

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

// Each direction's two passes, chosen by the input's unit type.
int32_t Length(CharConv* c, const char* in, uint32_t n, uint32_t* used, uint32_t* out) {
  return CharConv::Utf8ToUtf16Length(c, in, n, used, out);
}
int32_t Length(CharConv* c, const char16_t* in, uint32_t n, uint32_t* used, uint32_t* out) {
  return CharConv::Utf16ToUtf8Length(c, in, n, used, out);
}
int32_t Fill(CharConv* c, const char* in, uint32_t n, char16_t* out, uint32_t cap, uint32_t* w) {
  return CharConv::Utf8ToUtf16(c, in, n, nullptr, out, cap, w);
}
int32_t Fill(CharConv* c, const char16_t* in, uint32_t n, char* out, uint32_t cap, uint32_t* w) {
  return CharConv::Utf16ToUtf8(c, in, n, nullptr, out, cap, w);
}

// The length pass and the fill pass agree, and a clean conversion comes back
// unchanged.
template <typename In, typename Out>
void RoundTrip(const In* input, uint32_t length) {
  CharConv context = Context();
  uint32_t consumed = 0;
  uint32_t count = 0;
  const int32_t measured = Length(&context, input, length, &consumed, &count);
  std::vector<Out> converted(count + 1);
  uint32_t written = 0;
  const int32_t filled = Fill(&context, input, length, converted.data(), count + 1, &written);
  Check(written == count && converted[count] == 0);
  Check(filled == measured);
  if (measured != qel::kCharConvOk || count == 0) return;

  uint32_t back_count = 0;
  Check(Length(&context, converted.data(), count, nullptr, &back_count) == qel::kCharConvOk);
  Check(back_count == consumed);
  std::vector<In> back(back_count + 1);
  Check(Fill(&context, converted.data(), count, back.data(), back_count + 1, &written) ==
        qel::kCharConvOk);
  Check(written == back_count && std::memcmp(back.data(), input, back_count * sizeof(In)) == 0);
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
  if (size != 0) RoundTrip<char, char16_t>(bytes.data(), static_cast<uint32_t>(size));
  std::vector<char> terminated(data, data + size);
  terminated.push_back('\0');
  RoundTrip<char, char16_t>(terminated.data(), 0);
  StringRoundTrip(terminated.data());

  const size_t count = size / 2;
  std::vector<char16_t> units(count);
  if (count != 0) std::memcpy(units.data(), data, count * 2);
  if (count != 0) RoundTrip<char16_t, char>(units.data(), static_cast<uint32_t>(count));
  units.push_back(u'\0');
  RoundTrip<char16_t, char>(units.data(), 0);
  return 0;
}
