#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock/clock.h"
#include "platform/rtc/tov_rtc.h"

namespace {

constexpr uint64_t kUsPerDay = 86400ull * 1000000ull;

bool SameDate(const TovRtcDateTime& a, const TovRtcDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.microsecond == b.microsecond;
}

TEST(RtcTest, KnownTicks) {
  struct Case {
    const char* name;
    TovRtcDateTime date;
    uint64_t tick;
  };
  const Case cases[] = {
      {"first tick", {1, 1, 1, 0, 0, 0, 0}, 0},
      {"first microsecond", {1, 1, 1, 0, 0, 0, 1}, 1},
      {"second day", {1, 1, 2, 0, 0, 0, 0}, kUsPerDay},
      {"unix epoch", {1970, 1, 1, 0, 0, 0, 0}, 719162ull * kUsPerDay},
      {"leap day of a 400th year", {2000, 2, 29, 12, 30, 15, 500000},
       730178ull * kUsPerDay + (12 * 3600 + 30 * 60 + 15) * 1000000ull + 500000},
      {"last tick", {9999, 12, 31, 23, 59, 59, 999999}, kTovRtcTickLimit - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t tick = 0;
    ASSERT_EQ(kTovRtcOk, tovRtcConvertD(&c.date, &tick));
    EXPECT_EQ(c.tick, tick);
    TovRtcDateTime back{};
    ASSERT_EQ(kTovRtcOk, tovRtcConvertB(c.tick, &back));
    EXPECT_TRUE(SameDate(c.date, back));
    TovRtcDateTime split{};
    ASSERT_EQ(kTovRtcOk, tovRtcQueryA(&split, static_cast<uint32_t>(c.tick),
                                      static_cast<uint32_t>(c.tick >> 32)));
    EXPECT_TRUE(SameDate(c.date, split));
  }
}

// Every day from year 1 to 9999 goes to a tick and back unchanged, and each
// day is exactly one day after the one before.
TEST(RtcTest, EveryDayRoundTrips) {
  uint64_t expected = 0;
  for (uint16_t year = 1; year <= 9999; ++year) {
    for (uint16_t month = 1; month <= 12; ++month) {
      for (uint16_t day = 1; day <= 31; ++day) {
        const TovRtcDateTime date{year, month, day, 0, 0, 0, 0};
        uint64_t tick = 0;
        if (tovRtcConvertD(&date, &tick) != kTovRtcOk) continue;
        ASSERT_EQ(expected, tick) << year << "-" << month << "-" << day;
        TovRtcDateTime back{};
        ASSERT_EQ(kTovRtcOk, tovRtcConvertB(tick, &back));
        ASSERT_TRUE(SameDate(date, back)) << year << "-" << month << "-" << day;
        expected += kUsPerDay;
      }
    }
  }
  EXPECT_EQ(kTovRtcTickLimit, expected);
}

TEST(RtcTest, InvalidDatesAreRefused) {
  struct Case {
    const char* name;
    TovRtcDateTime date;
    int32_t expected;
  };
  const Case cases[] = {
      {"year 0", {0, 1, 1, 0, 0, 0, 0}, kTovRtcErrorInvalidYear},
      {"year 10000", {10000, 1, 1, 0, 0, 0, 0}, kTovRtcErrorInvalidYear},
      {"month 0", {2020, 0, 1, 0, 0, 0, 0}, kTovRtcErrorInvalidMonth},
      {"month 13", {2020, 13, 1, 0, 0, 0, 0}, kTovRtcErrorInvalidMonth},
      {"day 0", {2020, 1, 0, 0, 0, 0, 0}, kTovRtcErrorInvalidDay},
      {"31 April", {2020, 4, 31, 0, 0, 0, 0}, kTovRtcErrorInvalidDay},
      {"29 February of a plain year", {2019, 2, 29, 0, 0, 0, 0}, kTovRtcErrorInvalidDay},
      {"29 February of a century", {1900, 2, 29, 0, 0, 0, 0}, kTovRtcErrorInvalidDay},
      {"hour 24", {2020, 1, 1, 24, 0, 0, 0}, kTovRtcErrorInvalidHour},
      {"minute 60", {2020, 1, 1, 0, 60, 0, 0}, kTovRtcErrorInvalidMinute},
      {"second 60", {2020, 1, 1, 0, 0, 60, 0}, kTovRtcErrorInvalidSecond},
      {"a million microseconds", {2020, 1, 1, 0, 0, 0, 1000000}, kTovRtcErrorInvalidMicrosecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t tick = 0xAAAA;
    EXPECT_EQ(c.expected, tovRtcConvertD(&c.date, &tick));
    EXPECT_EQ(0xAAAAu, tick);
  }
  const TovRtcDateTime good{2020, 2, 29, 0, 0, 0, 0};
  uint64_t tick = 0;
  EXPECT_EQ(kTovRtcErrorInvalidPointer, tovRtcConvertD(nullptr, &tick));
  EXPECT_EQ(kTovRtcErrorInvalidPointer, tovRtcConvertD(&good, nullptr));
  EXPECT_EQ(kTovRtcErrorInvalidPointer, tovRtcConvertB(0, nullptr));
  EXPECT_EQ(kTovRtcErrorInvalidPointer, tovRtcConvertA(nullptr, 0));
  EXPECT_EQ(kTovRtcErrorInvalidPointer, tovRtcGetCurrentTick(nullptr));
  EXPECT_STREQ("kTovRtcErrorInvalidDay", TovRtcResultName(kTovRtcErrorInvalidDay));
}

TEST(RtcTest, TicksPastYear9999AreRefused) {
  TovRtcDateTime date{7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(kTovRtcErrorInvalidTick, tovRtcConvertB(kTovRtcTickLimit, &date));
  EXPECT_EQ(kTovRtcErrorInvalidTick, tovRtcQueryA(&date, 0xFFFFFFFFu, 0xFFFFFFFFu));
  EXPECT_EQ(7, date.year);
}

TEST(RtcTest, CurrentTimeIsTheWallClockInUtc) {
  uint64_t tick = 0;
  ASSERT_EQ(kTovRtcOk, tovRtcConvertA(&tick, 0));
  const uint64_t wall_us = platform::Clock::WallUs();
  EXPECT_EQ(719162ull * kUsPerDay + wall_us, tick);  // the test clock is virtual

  TovRtcDateTime now{};
  ASSERT_EQ(kTovRtcOk, tovRtcGetCurrentTick(&now));
  const time_t seconds = static_cast<time_t>(wall_us / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  EXPECT_EQ(utc.tm_year + 1900, now.year);
  EXPECT_EQ(utc.tm_mon + 1, now.month);
  EXPECT_EQ(utc.tm_mday, now.day);
  EXPECT_EQ(utc.tm_hour, now.hour);
  EXPECT_EQ(utc.tm_min, now.minute);
}

}  // namespace
