// ParseUri on any text, measuring and then filling buffers of the measured
// size and of sizes the input chooses. Input: one byte of buffer size, then
// the text. Nothing may be written past a buffer; a parse that succeeds
// fills every part with a NUL-terminated string inside the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/resource/uri/parse_uri.h"
#include "framework/resource/uri/uri_result.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Fill(const std::string& text, uint32_t size) {
  // One byte more than the size given, so that the buffer is never null.
  std::vector<char> buffer(size + 1);
  qel::UriParts parts;
  uint32_t used = 0;
  const int32_t result = qel::ParseUri(&parts, text.c_str(), buffer.data(), &used, size);
  if (result != qel::kUriOk) {
    Check(result == qel::kUriErrorBufferTooSmall);
    return;
  }
  Check(used <= size);
  for (const char* part : {parts.scheme, parts.user, parts.password, parts.host, parts.path,
                           parts.query, parts.fragment}) {
    Check(part >= buffer.data() && part < buffer.data() + size);
    Check(std::memchr(part, '\0', static_cast<size_t>(buffer.data() + size - part)) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  uint32_t needed = 0;
  if (qel::ParseUri(nullptr, text.c_str(), nullptr, &needed, 0) != qel::kUriOk) std::abort();
  Fill(text, needed);
  Fill(text, data[0]);
  return 0;
}
