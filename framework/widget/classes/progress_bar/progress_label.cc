#include "framework/widget/classes/progress_bar/progress_label.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qel::widget {
namespace {

constexpr size_t kNumberUnits = 32;

void AppendAscii(std::u16string* out, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) out->push_back(static_cast<char16_t>(*p));
}

}  // namespace

int32_t TruncateToInt32(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is the first float past the range.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

WString ExpandPercentTemplate(const char16_t* units, uint32_t count, int32_t percent) {
  char number[kNumberUnits + 1];
  (void)std::snprintf(number, sizeof(number), "%d", percent);
  std::u16string out;
  for (uint32_t i = 0; units != nullptr && i < count && units[i] != 0; ++i) {
    if (units[i] != u'%') {
      out.push_back(units[i]);
      continue;
    }
    if (i + 1 >= count || units[i + 1] == 0) break;
    const char16_t next = units[++i];
    if (next == u'1') {
      AppendAscii(&out, number);
    } else if (next == u'%') {
      out.push_back(u'%');
    }
  }
  return WString(out.data(), static_cast<uint32_t>(out.size()));
}

WString FormatCount(int32_t a, int32_t b) {
  char text[2 * kNumberUnits + 2];
  (void)std::snprintf(text, sizeof(text), "%d/%d", a, b);
  std::u16string out;
  AppendAscii(&out, text);
  return WString(out.data(), static_cast<uint32_t>(out.size()));
}

}  // namespace qel::widget
