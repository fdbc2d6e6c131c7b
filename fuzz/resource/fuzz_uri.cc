// Uri on any text: built from 8-bit and 16-bit text, copied, assigned, and
// asked for every component and ExtractPart row. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/resource/uri/uri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qel::String narrow(text.c_str());
  qel::Uri uri(narrow);
  std::u16string wide_text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    wide_text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  const qel::Uri wide(qel::WString(wide_text.c_str()));
  qel::Uri copy(wide);
  copy.Assign(uri);
  copy.Assign(narrow);
  uint64_t total = 0;
  for (int32_t code = 0; code <= 13; ++code) total += copy.GetComponent(code).Length();
  for (int32_t row = -1; row <= 4; ++row) total += qel::Uri::ExtractPart(narrow, row).Length();
  total += copy.GetPath().Length() + copy.ToDisplayString().Length() + wide.ToWString().Length();
  // Kept so that the calls are not optimised away.
  static volatile uint64_t sink = 0;
  sink = sink + total;
  return 0;
}
