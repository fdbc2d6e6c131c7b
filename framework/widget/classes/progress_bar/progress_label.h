// The texts a progress bar's label shows, made without the widget so that
// the template expansion can be tested and fuzzed on its own.
//
// The percentage template (the common string "msg_variable_percent") is
// copied with "%1" replaced by the percentage in decimal and "%%" by one
// percent sign; a percent sign followed by any other unit is dropped with
// that unit, and a percent sign at the very end, or a zero unit, ends the
// text.
#pragma once

#include <cstdint>

#include "framework/runtime/string/wstring.h"

namespace qel::widget {

// The float truncated toward zero, clamped into the 32-bit range first: NaN
// gives 0, values at or beyond the range give its ends.
int32_t TruncateToInt32(float value);

// The template's first `count` units expanded for `percent`.
WString ExpandPercentTemplate(const char16_t* units, uint32_t count, int32_t percent);

// "a/b" in decimal.
WString FormatCount(int32_t a, int32_t b);

}  // namespace qel::widget
