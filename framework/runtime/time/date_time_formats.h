// The display formats of dates and times: set from the system settings at
// framework start-up, empty until then.
#pragma once

#include "framework/runtime/string/wstring.h"

namespace qel {

// Each replaces its format with a copy of a zero-terminated text (null: the
// empty string).
void SetDateFormat(const char16_t* format);
void SetTimeFormat(const char16_t* format);
void SetDateTimeFormat(const char16_t* format);

const WString& GetDateFormat();
const WString& GetTimeFormat();
const WString& GetDateTimeFormat();

}  // namespace qel
