// The host's stand-in for the console's real-time clock library (TovRtcUser):
// the current date and time, and conversions between calendar records and
// 64-bit ticks.
//
// A tick is a count of microseconds since 0001-01-01 00:00:00 in the
// proleptic Gregorian calendar, in UTC; the clock has no time zones. Dates
// run from year 1 to year 9999. The current time is the platform clock's
// wall time (platform/clock/clock.h), so a virtual clock gives the same dates
// on every run.
//
// Every call answers 0 on success and a negative 0x8026xxxx code on failure;
// a refused call writes nothing to its outputs.
#pragma once

#include <cstdint>

#define TOV_RTC_RESULTS(X)                                            \
  X(kTovRtcOk, 0x0)                                                   \
  /* An output or input record pointer is null. */                   \
  X(kTovRtcErrorInvalidPointer, 0x80260001)                           \
  X(kTovRtcErrorInvalidYear, 0x80260002)                              \
  X(kTovRtcErrorInvalidMonth, 0x80260003)                             \
  /* A day of 0 or past the end of its month (29 February included). */ \
  X(kTovRtcErrorInvalidDay, 0x80260004)                               \
  X(kTovRtcErrorInvalidHour, 0x80260005)                              \
  X(kTovRtcErrorInvalidMinute, 0x80260006)                            \
  X(kTovRtcErrorInvalidSecond, 0x80260007)                            \
  X(kTovRtcErrorInvalidMicrosecond, 0x80260008)                       \
  /* A tick past 9999-12-31 23:59:59.999999. */                      \
  X(kTovRtcErrorInvalidTick, 0x80260009)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_RTC_RESULTS(X)
#undef X

// The clock's calendar record.
struct TovRtcDateTime {
  uint16_t year;    // 1 to 9999
  uint16_t month;   // 1 to 12
  uint16_t day;     // 1 to the month's length
  uint16_t hour;    // 0 to 23
  uint16_t minute;  // 0 to 59
  uint16_t second;  // 0 to 59
  uint32_t microsecond;  // 0 to 999999
};
static_assert(sizeof(TovRtcDateTime) == 16, "the record layout of the clock library");

// The first tick past the last valid date (10000-01-01 00:00:00).
inline constexpr uint64_t kTovRtcTickLimit = 315537897600000000ull;

// The current date and time.
[[nodiscard]] int32_t tovRtcGetCurrentTick(TovRtcDateTime* date);
// The current tick. `clock` is accepted as given: the host has one clock.
[[nodiscard]] int32_t tovRtcConvertA(uint64_t* tick, int32_t clock);
// The date of a tick.
[[nodiscard]] int32_t tovRtcConvertB(uint64_t tick, TovRtcDateTime* date);
// The tick of a date; every field is checked.
[[nodiscard]] int32_t tovRtcConvertD(const TovRtcDateTime* date, uint64_t* tick);
// The date of a tick given as its low and high words.
[[nodiscard]] int32_t tovRtcQueryA(TovRtcDateTime* date, uint32_t tick_low, uint32_t tick_high);

// The constant's name ("kTovRtcErrorInvalidDay"), or "unknown".
const char* TovRtcResultName(int32_t code);
