// Filling the numbered placeholders of a 16-bit message template, as the
// countdown and error messages do ("%1%%" with "50" gives "50%").
#pragma once

#include <cstdint>

#include "framework/runtime/string/wstring.h"

namespace updater {

// Replaces `out` with `message` in which "%1" .. "%9" stand for the argument
// of that number and "%%" for one '%'. A '%' before any other character
// (a letter, '0', punctuation) vanishes together with that character; a lone
// '%' at the end is dropped. `message` and the arguments are NUL-terminated;
// a null message gives the empty string and a null argument stands for an
// empty one.
//
// Answers 0, or qel::kStringNoMemory (and `out` unchanged) when the result
// could not be allocated.
[[nodiscard]] int32_t FormatMessage(qel::WString* out, const char16_t* message,
                                    const char16_t* arg1 = nullptr, const char16_t* arg2 = nullptr,
                                    const char16_t* arg3 = nullptr, const char16_t* arg4 = nullptr,
                                    const char16_t* arg5 = nullptr, const char16_t* arg6 = nullptr,
                                    const char16_t* arg7 = nullptr, const char16_t* arg8 = nullptr,
                                    const char16_t* arg9 = nullptr);

}  // namespace updater
