// Calendar values and their conversions to and from the real-time clock's
// 64-bit ticks (microseconds since 0001-01-01 00:00:00 UTC, see
// platform/rtc/tov_rtc.h).
//
// The conversions answer the clock library's results as they are: 0, or its
// negative code for a refused date or tick.
#pragma once

#include <cstdint>

namespace qel {

struct DateTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint32_t microsecond = 0;
  // A trailing word and byte that every constructor and conversion sets to
  // zero.
  uint32_t reserved_word = 0;
  uint8_t reserved_byte = 0;

  DateTime() = default;
  DateTime(uint16_t year_value, uint16_t month_value, uint16_t day_value, uint16_t hour_value,
           uint16_t minute_value, uint16_t second_value, uint32_t microsecond_value)
      : year(year_value),
        month(month_value),
        day(day_value),
        hour(hour_value),
        minute(minute_value),
        second(second_value),
        microsecond(microsecond_value) {}

  // Sets the record to the current date and time.
  [[nodiscard]] int32_t SetFromTick();
  // Sets the record to the date of a tick; a tick the clock refuses gives the
  // default date (2010-01-01 00:00:00) and the clock's code.
  [[nodiscard]] int32_t SetFromTick(uint64_t tick);

  // The tick of the record; a record the clock refuses leaves `tick`
  // unchanged and answers the clock's code.
  [[nodiscard]] int32_t ToTick(uint64_t* tick) const;
  // The same, answering the tick itself (0 for a refused record, logged).
  uint64_t ToTick() const;

  // The clock's current tick; `tick` may be null. The argument is handed to
  // the clock as it is.
  [[nodiscard]] static int32_t GetCurrentTick(uint64_t* tick, int32_t argument);

  friend bool operator==(const DateTime& a, const DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.microsecond == b.microsecond;
  }
};

// What a tick that cannot be converted becomes.
inline constexpr uint16_t kDefaultDateYear = 2010;

// The tick of a date record (its seven calendar fields); `tick` may be null.
[[nodiscard]] int32_t RtcDateToTick(const DateTime* date, uint64_t* tick);

// The date of a tick into `out` (trailing fields zeroed); a tick the clock
// refuses leaves the default date there and answers the clock's code.
[[nodiscard]] int32_t TickToDateTime(uint64_t tick, DateTime* out);

// out = tick + minutes * 60000000, in wrapping 64-bit arithmetic (negative
// minutes move back). Answers 0; a null output answers the clock's
// invalid-pointer code.
[[nodiscard]] int32_t TickAddMinutes(uint64_t* out, uint64_t tick, int64_t minutes);

}  // namespace qel
