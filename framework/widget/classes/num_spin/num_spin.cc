/*
 * Turns a spin's value into decimal text and works out the digit count that the text is padded to;
 * the record obtains that count here and stores it in the spin.
 */
#include "framework/widget/classes/num_spin/num_spin.h"

#include <algorithm>
#include <cstdio>

#include "framework/widget/classes/num_spin/num_spin_resource.h"

namespace qel::widget {
namespace {

// The text holds at most 64 units.
constexpr size_t kTextUnits = 64;

const WidgetClassDescription kNumSpinClass{
    kNumSpinTypeName, nullptr, &CreateWidgetOf<NumSpin>,
    {&CreateRecordOf<NumSpinResource>, nullptr, nullptr, nullptr, nullptr}};

}  // namespace

const WidgetClassDescription& NumSpin::Description() { return kNumSpinClass; }

// The sign takes up part of the width: with a count of 3, 7 gives "007" and -7 gives "-07", while
// 1234 stays whole.
WString NumSpin::FormatValue(int32_t value) {
  char text[kTextUnits];
  // A padding above 63 would not leave the number room in the text.
  const int written = digit_count_ >= 0 ? std::snprintf(text, sizeof(text), "%0*d",
                                                        std::min(digit_count_, kNumSpinMaxDigits),
                                                        value)
                                        : std::snprintf(text, sizeof(text), "%d", value);
  char16_t wide[kTextUnits];
  // A negative result from snprintf gives an empty string.
  const size_t n = written < 0 ? 0 : std::min(static_cast<size_t>(written), kTextUnits - 1);
  for (size_t i = 0; i < n; ++i) wide[i] = static_cast<char16_t>(text[i]);
  return WString(wide, static_cast<uint32_t>(n));
}

int32_t NumSpin::DigitCountFor(int32_t digit, int32_t max) {
  if (digit != 0) return digit;
  // Widened to 64 bits before the negation, because the negated INT32_MIN does not fit in an
  // int32_t.
  uint64_t magnitude = max < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(max))
                               : static_cast<uint64_t>(max);
  // Starting at 1 gives a max of 0 one digit. A max of -250 goes 250, 25, 2 and answers 3; the
  // sign is not counted.
  int32_t digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace qel::widget
