// The Content-Range header comes from the server: any text must read as a
// refusal or as a non-empty range whose bounds are the text's own digits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/resource/http/http_content_range.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The header value as the header map keeps it: a NUL-terminated copy.
  const std::string text(reinterpret_cast<const char*>(data), size);
  int64_t start = -1;
  int64_t end = -1;
  if (!qel::ParseContentRange(text.c_str(), &start, &end)) {
    if (start != -1 || end != -1) std::abort();  // a refusal leaves the range alone
    return 0;
  }
  if (start < 0 || end <= start) std::abort();
  if (text.find("bytes ") == std::string::npos || text.find('-') == std::string::npos ||
      text.find('/') == std::string::npos) {
    std::abort();
  }
  return 0;
}
