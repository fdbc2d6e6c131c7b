// The three date forms of HTTP headers ("Last-Modified" and the like):
//   RFC 1123  "Sun, 06 Nov 1994 08:49:37 GMT"
//   RFC 850   "Sunday, 06-Nov-94 08:49:37 GMT"
//   asctime   "Sun Nov  6 08:49:37 1994"
// Names of days and months may be written in full or cut to three letters,
// in any letter case. The first two forms may carry a time zone: a numeric
// offset (+hhmm, -hhmm), "UT...", a zone name of the table, or a military
// letter; the asctime form is UTC. Seconds may be left out (08:49), and a
// two-digit year yy means 20yy below 50 and 19yy from 50.
#pragma once

#include <cstdint>

#include "framework/runtime/time/date_time.h"

namespace qel {

// The text is not a date of these forms.
inline constexpr int32_t kHttpDateInvalid = static_cast<int32_t>(0x80251080);

// The position after a month name at the start of `text` (the full name or
// its first three letters) and the month 1 to 12; null when none matches.
const char* ParseHttpMonth(const char* text, uint16_t* month);

// The UTC tick of a zero-terminated date text into `tick`: 0, or
// kHttpDateInvalid (and, for fields no calendar holds, such as hour 24 or
// 31 February, the clock's code), with `tick` unwritten.
[[nodiscard]] int32_t ParseHttpDateTick(uint64_t* tick, const char* text);

// ParseHttpDateTick, then the tick's date (UTC) into `date`. A text that is
// not a date answers the parse's failure and leaves `date` as it was.
[[nodiscard]] int32_t ParseHttpDate(DateTime* date, const char* text);

}  // namespace qel
