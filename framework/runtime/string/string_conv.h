// Conversions between the framework's UTF-8 String and UTF-16 WString,
// built on the character conversion core (char_conv.h).
//
// A conversion error ends the text at the damaged sequence. Without the
// flag that lets that kind of error pass, the whole output is emptied and the
// result is 0; with it the output keeps the text before the damage. No
// conversion error reaches the caller as a code.
#pragma once

#include <cstdint>

#include "framework/runtime/string/string.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

// Bit values of the flags argument, each letting one kind of error pass.
inline constexpr uint32_t kConvAllowTruncated = 16;        // explicit-length input cut off
inline constexpr uint32_t kConvAllowInvalidSequence = 8;   // also a cut-off zero-terminated text
inline constexpr uint32_t kConvAllowOutOfRange = 4;        // above U+10FFFF
inline constexpr uint32_t kConvAllowIllegalValue = 2;      // surrogate or over-long form

// Converts a zero-terminated UTF-8 text into `output`. Answers the UTF-16
// units written, 0 for an empty result (or an error the flags do not let
// pass), -1 for a null output or a null text (a null text empties the
// output).
int32_t Utf8ToWString(const char* text, WString* output, uint32_t flags);
[[nodiscard]] int32_t StringToWString(const String& text, WString* output, uint32_t flags);
int32_t Utf8ToWStringNoFlags(const char* text, WString* output);

// The same in the other direction; the result counts bytes.
int32_t Utf16ToString(const char16_t* text, String* output, uint32_t flags);
[[nodiscard]] int32_t WStringToString(const WString& text, String* output);

// Converts into `output`, or into a new WString of the global heap when it is
// null (free it with DeleteWString); answers the string written, or null when
// there is no room for a new one. Any conversion error, and a null text, give
// the empty string.
WString* Utf8ToNewWString(const char* text, WString* output);

// The number a zero-terminated decimal text begins with (leading white space
// and a sign allowed, an exponent too; "inf" and "nan" as the C library
// reads them). 0.0 for a null text or one that does not begin with a number;
// a value beyond the double range gives +-HUGE_VAL. The text is read in the
// C locale's notation, with a point before the fraction.
double ParseDouble(const char* text);

// Strings on the global heap, for holders that keep them by pointer. The
// makers answer null when the heap has no room; the deleters take null.
WString* NewWString();
void DeleteWString(WString* text);
String* NewString(const char* text);
void DeleteString(String* text);

}  // namespace qel
