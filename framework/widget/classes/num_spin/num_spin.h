// NumSpin ("num_spin"): the spin control of whole numbers. Values are
// written in decimal, padded with leading zeros to the digit count; a
// negative count pads nothing. The count comes from the record's "digit",
// or, when that is 0, from the number of decimal digits of |max|. The
// number itself is never cut short: a count below its length pads nothing.
#pragma once

#include <cstdint>

#include "framework/widget/classes/spin_base/spin_base.h"

namespace qel::widget {

inline constexpr char kNumSpinTypeName[] = "num_spin";
// The widest padding a value is printed with.
inline constexpr int32_t kNumSpinMaxDigits = 63;

class NumSpin : public WidgetClass<NumSpin, SpinBase> {
 public:
  NumSpin(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, creation_flags) {}

  static const char* StaticTypeName() { return kNumSpinTypeName; }
  static const WidgetClassDescription& Description();

  WString FormatValue(int32_t value) override;  // 76

  // The record's "digit", or the digits of |max| when it is 0.
  static int32_t DigitCountFor(int32_t digit, int32_t max);

  int32_t digit_count() const { return digit_count_; }
  void set_digit_count(int32_t n) { digit_count_ = n; }

 private:
  int32_t digit_count_ = -1;
};

}  // namespace qel::widget
