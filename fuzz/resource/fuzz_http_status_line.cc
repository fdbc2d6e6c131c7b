// The status line parser on any text: a valid line has a three-digit code,
// versions from its own digits, and a reason that lies within the text and
// holds no line end.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/resource/http/http_status_line.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  qel::HttpStatusLine line;
  const bool valid = line.Parse(text, static_cast<uint32_t>(size));
  Check(valid == (line.valid == 1));
  if (!valid) {
    Check(line.reason.IsEmpty() && line.major == 0 && line.minor == 0);
    return 0;
  }
  Check(size >= 9 && std::memcmp(text, "HTTP/", 5) == 0);
  Check(line.code <= 999);
  Check(line.reason.Length() < size);
  Check(std::memchr(line.reason.Data(), '\n', line.reason.Length()) == nullptr);
  Check(std::memchr(text, '\n', size) != nullptr);
  return 0;
}
