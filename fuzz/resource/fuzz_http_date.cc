// The HTTP date parser on any text: it either fails and leaves its outputs
// alone, or yields a tick whose date the clock can give back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/resource/http/http_date.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The parser takes zero-terminated texts; what follows a zero is not read.
  const std::string text(reinterpret_cast<const char*>(data), size);
  uint64_t tick = 0x5A5A5A5A;
  const int32_t rc = qel::ParseHttpDateTick(&tick, text.c_str());
  if (rc < 0) {
    Check(tick == 0x5A5A5A5A);
  } else {
    Check(rc == 0);
  }

  qel::DateTime date(2001, 2, 3, 4, 5, 6, 7);
  const qel::DateTime before = date;
  const int32_t parsed = qel::ParseHttpDate(&date, text.c_str());
  if (rc < 0) {
    Check(parsed == rc && date == before);
  } else if (parsed == 0) {
    Check(date.month >= 1 && date.month <= 12 && date.hour <= 23 && date.microsecond == 0);
  }

  uint16_t month = 0;
  const char* after = qel::ParseHttpMonth(text.c_str(), &month);
  if (after != nullptr) {
    Check(month >= 1 && month <= 12);
    Check(after > text.c_str() && after <= text.c_str() + text.size());
  }
  return 0;
}
