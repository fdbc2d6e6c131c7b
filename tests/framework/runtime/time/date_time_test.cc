/*
 * Checks the conversion between calendar dates and 64-bit ticks, which count microseconds from 1
 * January of year 1. Dates go to ticks and back through both the member functions and the free
 * functions, and each route must give the same result or the same error code. The clock tests
 * compare readings taken one after another, which works because the test clock moves only when
 * something sleeps. The format strings are state shared by the whole process, so the test that
 * sets them also clears them.
 */
#include "framework/runtime/time/date_time.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/time/date_time_formats.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "framework/runtime/thread/sleep.h"
#include "platform/clock/clock.h"
#include "platform/kernel/debug_capture.h"
#include "platform/rtc/tov_rtc.h"

namespace qel {
namespace {

// 86,400,000,000 does not fit in 32 bits, so both factors are 64-bit.
constexpr uint64_t kUsPerDay = 86400ull * 1000000ull;

TEST(DateTimeTest, ConstructorsZeroTheTrailingFields) {
  const DateTime date(2024, 2, 29, 23, 59, 58, 123456);
  EXPECT_EQ(2024, date.year);
  EXPECT_EQ(123456u, date.microsecond);
  EXPECT_EQ(0u, date.reserved_word);
  EXPECT_EQ(0u, date.reserved_byte);
  const DateTime zero;
  EXPECT_EQ(0, zero.year);
  EXPECT_EQ(0u, zero.reserved_word);
}

TEST(DateTimeTest, DatesRoundTripThroughTicks) {
  const DateTime dates[] = {
      {1, 1, 1, 0, 0, 0, 0},           {1970, 1, 1, 0, 0, 0, 0},
      {2000, 2, 29, 12, 0, 0, 1},      {2010, 1, 1, 0, 0, 0, 0},
      {2038, 1, 19, 3, 14, 8, 999999}, {9999, 12, 31, 23, 59, 59, 999999},
  };
  for (const DateTime& date : dates) {
    SCOPED_TRACE(std::to_string(date.year) + "-" + std::to_string(date.month));
    uint64_t tick = 0;
    ASSERT_EQ(0, date.ToTick(&tick));
    EXPECT_EQ(tick, date.ToTick());
    // Every field starts with a value that none of the dates has, and the reserved ones with 5, so
    // a field that SetFromTick leaves alone makes the comparison fail.
    DateTime back(7, 7, 7, 7, 7, 7, 7);
    back.reserved_word = 5;
    back.reserved_byte = 5;
    ASSERT_EQ(0, back.SetFromTick(tick));
    EXPECT_EQ(date, back);
    EXPECT_EQ(0u, back.reserved_word);
    EXPECT_EQ(0u, back.reserved_byte);
    DateTime converted;
    EXPECT_EQ(0, TickToDateTime(tick, &converted));
    EXPECT_EQ(date, converted);
  }
  uint64_t epoch = 0;
  ASSERT_EQ(0, DateTime(1970, 1, 1, 0, 0, 0, 0).ToTick(&epoch));
  // 1969 years of 365 days are 718685 days; with 477 leap days that makes 719162.
  EXPECT_EQ(719162ull * kUsPerDay, epoch);
}

TEST(DateTimeTest, InvalidDatesAreRefused) {
  struct Case {
    const char* name;
    DateTime date;
    int32_t expected;
  };
  const Case cases[] = {
      {"the empty record", DateTime(), kTovRtcErrorInvalidYear},
      {"30 February", {2024, 2, 30, 0, 0, 0, 0}, kTovRtcErrorInvalidDay},
      {"29 February 2100", {2100, 2, 29, 0, 0, 0, 0}, kTovRtcErrorInvalidDay},
      {"month 13", {2024, 13, 1, 0, 0, 0, 0}, kTovRtcErrorInvalidMonth},
      {"25 o'clock", {2024, 1, 1, 25, 0, 0, 0}, kTovRtcErrorInvalidHour},
      {"second 60", {2024, 1, 1, 0, 0, 60, 0}, kTovRtcErrorInvalidSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sentinel: a refused date must leave the caller's tick as it was.
    uint64_t tick = 77;
    EXPECT_EQ(c.expected, c.date.ToTick(&tick));
    EXPECT_EQ(77u, tick);
    // The output is null here and the date's own error still comes back, so the date is judged
    // before the output pointer.
    EXPECT_EQ(c.expected, RtcDateToTick(&c.date, nullptr));
  }
  platform::DebugCapture capture;
  // This overload has no error code to return. It answers 0 and writes the refused date to the
  // debug text, and 0 is also the tick of 1 January of year 1.
  EXPECT_EQ(0u, DateTime(2024, 2, 30, 0, 0, 0, 0).ToTick());
  EXPECT_NE(std::string::npos, capture.Text().find("DateTime::ToTick: 2024-02-30"));
  EXPECT_EQ(kTovRtcErrorInvalidPointer, RtcDateToTick(nullptr, nullptr));
}

TEST(DateTimeTest, ARefusedTickGivesTheDefaultDate) {
  DateTime date(1999, 9, 9, 9, 9, 9, 9);
  // Unlike ToTick, a refused tick does overwrite the output, with 1 January 2010.
  EXPECT_EQ(kTovRtcErrorInvalidTick, TickToDateTime(~0ull, &date));
  EXPECT_EQ(DateTime(2010, 1, 1, 0, 0, 0, 0), date);
  DateTime other(1999, 9, 9, 9, 9, 9, 9);
  // The limit itself is refused, so valid ticks lie strictly below it.
  EXPECT_EQ(kTovRtcErrorInvalidTick, other.SetFromTick(kTovRtcTickLimit));
  EXPECT_EQ(DateTime(2010, 1, 1, 0, 0, 0, 0), other);
  EXPECT_EQ(kTovRtcErrorInvalidPointer, TickToDateTime(0, nullptr));
}

TEST(DateTimeTest, TickAddMinutes) {
  struct Case {
    const char* name;
    uint64_t tick;
    int64_t minutes;
    uint64_t expected;
  };
  // 0x100000001 minutes cut to 32 bits would be a single minute. One minute back from tick 0 gives
  // 2^64 - 60000000 and still reports success.
  const Case cases[] = {
      {"an hour back", 10000000000ull, -60, 10000000000ull - 3600000000ull},
      {"a day on", 0, 1440, kUsPerDay},
      {"nothing", 5, 0, 5},
      {"above 32 bits of minutes", 0, 0x100000001ll, 0x100000001ull * 60000000ull},
      {"wraps like 64-bit arithmetic", 0, -1, 0ull - 60000000ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects 1, so a call that writes nothing is noticed.
    uint64_t out = 1;
    EXPECT_EQ(0, TickAddMinutes(&out, c.tick, c.minutes));
    EXPECT_EQ(c.expected, out);
  }
  EXPECT_EQ(kTovRtcErrorInvalidPointer, TickAddMinutes(nullptr, 0, 1));
}

TEST(DateTimeTest, TheCurrentTimeComesFromTheClock) {
  uint64_t tick = 0;
  ASSERT_EQ(0, DateTime::GetCurrentTick(&tick, 0));
  EXPECT_EQ(719162ull * kUsPerDay + platform::Clock::WallUs(), tick);  // the clock is virtual
  // A null output counts as success here, while TickToDateTime answers an invalid pointer error.
  EXPECT_EQ(0, DateTime::GetCurrentTick(nullptr, 0));

  DateTime now;
  ASSERT_EQ(0, now.SetFromTick());
  DateTime expected;
  ASSERT_EQ(0, TickToDateTime(tick, &expected));
  EXPECT_EQ(expected, now);
  EXPECT_GE(now.year, 2026);
}

TEST(DateTimeFormatsTest, FormatsAreEmptyUntilSet) {
  // Holds only while no earlier test of the same process has left a format set.
  EXPECT_TRUE(GetDateFormat().IsEmpty());
  SetDateFormat(u"%Y/%m/%d");
  SetTimeFormat(u"%H:%M");
  SetDateTimeFormat(u"%Y/%m/%d %H:%M");
  EXPECT_EQ(GetDateFormat(), u"%Y/%m/%d");
  EXPECT_EQ(GetTimeFormat(), u"%H:%M");
  EXPECT_EQ(GetDateTimeFormat(), u"%Y/%m/%d %H:%M");
  // Null puts a format back to empty, which also restores the state the first check relies on.
  SetDateFormat(nullptr);
  SetTimeFormat(nullptr);
  SetDateTimeFormat(nullptr);
  EXPECT_TRUE(GetDateFormat().IsEmpty());
}

TEST(ElapsedClockTest, CountsMicrosecondsOfTheProcessClock) {
  const uint64_t a = GetSystemTimeBase();
  SleepMs(1);
  const uint64_t b = GetSystemTimeBase();
  EXPECT_EQ(1000u, b - a);  // the test clock is virtual: exactly the delay
  EXPECT_GE(GetSystemTimeBase(), b);
}

TEST(ElapsedClockDeathTest, TheFirstCallAnswersZero) {
  // A fresh process, so that this is the first call of its run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child sleeps before its first call, so a zero shows that counting begins at that call and
  // not at process start. The result travels back as the exit code.
  EXPECT_EXIT(
      {
        SleepMs(5);
        std::exit(GetSystemTimeBase() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qel
