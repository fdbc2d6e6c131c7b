// The progress bar's label-mode-0 text: the first four bytes are the bar's
// ratio as a float (any bits, NaN and infinities included), the rest is a
// 16-bit template. The expansion must never read past the template or fail
// on any value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/widget/classes/progress_bar/progress_label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(float)) return 0;
  float ratio = 0.0f;
  std::memcpy(&ratio, data, sizeof(ratio));
  const size_t count = (size - sizeof(float)) / sizeof(char16_t);
  // Exactly the template's units, so that a read past them is caught.
  std::vector<char16_t> units(count);
  if (count != 0) std::memcpy(units.data(), data + sizeof(float), count * sizeof(char16_t));
  const int32_t percent = qel::widget::TruncateToInt32(ratio * 100.0f);
  const qel::WString text =
      qel::widget::ExpandPercentTemplate(units.data(), static_cast<uint32_t>(count), percent);
  // Every template unit gives at most one unit, or the number's at most 11.
  if (text.Length() > count * 11 + 1) __builtin_trap();
  return 0;
}
