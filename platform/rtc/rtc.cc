/*
 * Converts between calendar records and microsecond ticks by splitting a tick into whole days and
 * the microseconds within the day. The day part goes through a pair of inverse functions that
 * count years from March, and the rest is plain division. Reading the current time adds the wall
 * clock to a fixed offset and, for a record, runs the same tick-to-date conversion. Nothing is
 * kept between calls, and outputs are written after the checks have passed.
 */
#include "platform/rtc/tov_rtc.h"

#include "platform/clock/clock.h"

namespace {

constexpr uint64_t kUsPerSecond = 1000000ull;
constexpr uint64_t kUsPerDay = 86400ull * kUsPerSecond;
// Days from 0001-01-01 to 1970-01-01, where the wall clock counts from.
constexpr int64_t kDaysToUnixEpoch = 719162;

// Century years need the 400 rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(uint32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1 to 12, as it indexes the table.
uint32_t DaysInMonth(uint32_t year, uint32_t month) {
  static constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29u : kDays[month - 1];
}

// Days since 0001-01-01 of a valid date. The year is counted from March so
// that the leap day falls at the end of it.
int64_t DaysFromCivil(int64_t year, uint32_t month, uint32_t day) {
  // January and February belong to the year that began the March before. Year 1 becomes 0 at the
  // lowest, so the divisions below never see a negative number.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = year / 400;  // year >= 0 here
  const int64_t year_of_era = year - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 31, May
  // 61, January 306. For 1970-01-01 the year is 1969, era 4, day_of_era 135080, and the result
  // 719162, the same as kDaysToUnixEpoch.
  const int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // era * 146097 + day_of_era counts from 0000-03-01; 0001-01-01 is day 306.
  return era * 146097 + day_of_era - 306;
}

void CivilFromDays(int64_t days, TovRtcDateTime* date) {
  days += 306;
  const int64_t era = days / 146097;
  const int64_t day_of_era = days - era * 146097;
  // Takes the leap days out before dividing by 365. Day 1460, the 29 February that ends the fourth
  // year, gives 1459 / 365 = 3; undivided by this correction it would land in year 4.
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Inverse of the month formula in DaysFromCivil: day_of_year 306 gives 1532 / 153 = 10, which is
  // January, and so the calendar year is one higher.
  const int64_t mp = (5 * day_of_year + 2) / 153;
  const uint32_t day = static_cast<uint32_t>(day_of_year - (153 * mp + 2) / 5 + 1);
  const uint32_t month = static_cast<uint32_t>(mp < 10 ? mp + 3 : mp - 9);
  const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  date->year = static_cast<uint16_t>(year);
  date->month = static_cast<uint16_t>(month);
  date->day = static_cast<uint16_t>(day);
}

// The month is checked before the day because DaysInMonth relies on it. The first bad field
// decides the code, and a second of 60 is refused.
int32_t CheckDate(const TovRtcDateTime& date) {
  if (date.year < 1 || date.year > 9999) return kTovRtcErrorInvalidYear;
  if (date.month < 1 || date.month > 12) return kTovRtcErrorInvalidMonth;
  if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return kTovRtcErrorInvalidDay;
  if (date.hour > 23) return kTovRtcErrorInvalidHour;
  if (date.minute > 59) return kTovRtcErrorInvalidMinute;
  if (date.second > 59) return kTovRtcErrorInvalidSecond;
  if (date.microsecond > 999999) return kTovRtcErrorInvalidMicrosecond;
  return kTovRtcOk;
}

uint64_t CurrentTick() {
  return static_cast<uint64_t>(kDaysToUnixEpoch) * kUsPerDay + platform::Clock::WallUs();
}

}  // namespace

int32_t tovRtcGetCurrentTick(TovRtcDateTime* date) {
  return tovRtcConvertB(CurrentTick(), date);
}

int32_t tovRtcConvertA(uint64_t* tick, int32_t /*clock*/) {
  if (tick == nullptr) return kTovRtcErrorInvalidPointer;
  *tick = CurrentTick();
  return kTovRtcOk;
}

int32_t tovRtcConvertB(uint64_t tick, TovRtcDateTime* date) {
  if (date == nullptr) return kTovRtcErrorInvalidPointer;
  // Also keeps the year at 9999 or below, so it fits the record's 16-bit field.
  if (tick >= kTovRtcTickLimit) return kTovRtcErrorInvalidTick;
  // Tick 90061000005 is day 1 with 3661000005 us left: 3661 seconds, so 0001-01-02
  // 01:01:01.000005.
  const uint64_t day_us = tick % kUsPerDay;
  const uint64_t seconds = day_us / kUsPerSecond;
  CivilFromDays(static_cast<int64_t>(tick / kUsPerDay), date);
  date->hour = static_cast<uint16_t>(seconds / 3600);
  date->minute = static_cast<uint16_t>(seconds / 60 % 60);
  date->second = static_cast<uint16_t>(seconds % 60);
  date->microsecond = static_cast<uint32_t>(day_us % kUsPerSecond);
  return kTovRtcOk;
}

int32_t tovRtcConvertD(const TovRtcDateTime* date, uint64_t* tick) {
  if (date == nullptr || tick == nullptr) return kTovRtcErrorInvalidPointer;
  if (const int32_t rc = CheckDate(*date); rc != kTovRtcOk) return rc;
  const uint64_t days = static_cast<uint64_t>(DaysFromCivil(date->year, date->month, date->day));
  const uint64_t seconds = uint64_t{date->hour} * 3600 + uint64_t{date->minute} * 60 + date->second;
  *tick = days * kUsPerDay + seconds * kUsPerSecond + date->microsecond;
  return kTovRtcOk;
}

int32_t tovRtcQueryA(TovRtcDateTime* date, uint32_t tick_low, uint32_t tick_high) {
  // The high word is widened before the shift; shifting a 32-bit value by 32 is undefined.
  return tovRtcConvertB(uint64_t{tick_high} << 32 | tick_low, date);
}

const char* TovRtcResultName(int32_t code) {
  switch (code) {
// Built from the same list as the constants, so a new result gets its name here by itself. Two
// entries with one value would not compile, as case labels must differ.
#define X(name, value) \
  case name:           \
    return #name;
    TOV_RTC_RESULTS(X)
#undef X
  }
  return "unknown";
}
