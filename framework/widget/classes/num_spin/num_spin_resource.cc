/*
 * Registers the numeric spinner's keys after the spin base's and, once the base has applied, hands
 * the digit count and the range to the NumSpin.
 */
#include "framework/widget/classes/num_spin/num_spin_resource.h"

#include "framework/widget/classes/num_spin/num_spin.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t NumSpinResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = SpinBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("min", &min_, kParamInt);
  params_->Add("max", &max_, kParamInt);
  params_->Add("value", &value_, kParamInt);
  params_->Add("loop", &loop_, kParamBool);
  params_->Add("digit", &digit_, kParamInt);
  return kWidgetOk;
}

int32_t NumSpinResource::Apply() {
  if (const int32_t result = SpinBaseResource::Apply(); result < 0) return result;
  NumSpin* spin = NumSpin::From(widget_);
  if (spin == nullptr) return kWidgetOk;
  // Set ahead of SetRange, so a value formatted during that call already gets the new padding.
  // With digit_ 0 and max_ 100 the count is 3.
  spin->set_digit_count(NumSpin::DigitCountFor(digit_, max_));
  (void)spin->SetRange(min_, max_, value_, loop_ != 0);
  return kWidgetOk;
}

}  // namespace qel::widget
