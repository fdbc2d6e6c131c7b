/*
 * Tests the parsing of HTTP date texts into UTC clock ticks, DateTime records and month numbers.
 * Expected ticks come from the platform clock through TickOf, so parser and clock are compared on
 * one scale. Tables list accepted forms, zones and refused texts, with a trace naming the text
 * that failed.
 */
#include "framework/resource/http/http_date.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qel {
namespace {

uint64_t TickOf(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                uint16_t second) {
  const DateTime date(year, month, day, hour, minute, second, 0);
  uint64_t tick = 0;
  EXPECT_EQ(0, RtcDateToTick(&date, &tick));
  return tick;
}

// Ticks in a minute: 60 seconds of 1,000,000 ticks. Signed, because it is multiplied by zone
// offsets that may be negative.
constexpr int64_t kMinute = 60000000;

TEST(HttpDateTest, FormsOfOneDate) {
  const uint64_t expected = TickOf(1994, 11, 6, 8, 49, 37);
  // Beyond the usual layouts, these cover letter case, full month names, a missing comma, a
  // one-digit hour and a missing zone, which is read as UTC.
  const char* forms[] = {
      "Sun, 06 Nov 1994 08:49:37 GMT",
      "Sunday, 06-Nov-94 08:49:37 GMT",
      "Sun Nov  6 08:49:37 1994",
      "Sun Nov 06 08:49:37 1994",
      "sun, 06 nov 1994 08:49:37 gmt",
      "SUNDAY, 06-NOVEMBER-1994 08:49:37 UTC",
      " \tSun,06 Nov 1994 8:49:37 Z",
      "Sun 6 Nov 1994 08:49:37",
      "Sun, 06 Nov 1994 08:49:37 +0000",
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    uint64_t tick = 0;
    ASSERT_EQ(0, ParseHttpDateTick(&tick, form));
    EXPECT_EQ(expected, tick);
  }
}

TEST(HttpDateTest, ZonesMoveTheTimeToUtc) {
  const uint64_t written = TickOf(1994, 11, 6, 8, 49, 37);
  struct Case {
    const char* zone;
    int64_t east_minutes;
  };
  const Case cases[] = {
      {"+0130", 90}, {"-0500", -300}, {"MT", 510},   {"EDT", -240}, {"A", 60},
      {"M", 720},    {"N", -60},      {"Y", -720},   {"Z", 0},      {"IDLW", -720},
      {"METDST", 120}, {"NZDT", 780}, {"+12x4", -1}, {"-ab12", 1},  {"ut", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const std::string text = std::string("Sun, 06 Nov 1994 08:49:37 ") + c.zone;
    uint64_t tick = 0;
    ASSERT_EQ(0, ParseHttpDateTick(&tick, text.c_str()));
    // Minutes east are subtracted: 08:49:37 at +0130 is 07:19:37 UTC, and at -0500 it is 13:49:37.
    // The casts keep the arithmetic signed.
    EXPECT_EQ(static_cast<int64_t>(written) - c.east_minutes * kMinute,
              static_cast<int64_t>(tick));
  }
}

TEST(HttpDateTest, ShortFields) {
  uint64_t tick = 0;
  ASSERT_EQ(0, ParseHttpDateTick(&tick, "Sun, 06 Nov 1994 08:49 GMT"));
  EXPECT_EQ(TickOf(1994, 11, 6, 8, 49, 0), tick);
  ASSERT_EQ(0, ParseHttpDateTick(&tick, "Sun, 06-Nov-49 08:49:37 GMT"));
  // Two-digit years split at 50: 49 gives 2049 and 50 gives 1950. The weekday is not checked
  // against the date, since 6 November 2049 is a Saturday.
  EXPECT_EQ(TickOf(2049, 11, 6, 8, 49, 37), tick);
  ASSERT_EQ(0, ParseHttpDateTick(&tick, "Sat, 06-Nov-50 08:49:37 GMT"));
  EXPECT_EQ(TickOf(1950, 11, 6, 8, 49, 37), tick);
}

TEST(HttpDateTest, NotDates) {
  const char* texts[] = {
      "",
      "Sun",
      "Sunny, 06 Nov 1994 08:49:37 GMT",  // "Sun" then "ny" is no day
      "Xyz, 06 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 26:49:37 GMT",
      "Sun, 06 Xyz 1994 08:49:37 GMT",
      "Sun, 06 Nov 199 08:49:37 GMT",
      "Sun, 06 Nov 1994 08-49-37 GMT",
      "Sun, 06 Nov 1994 08:49:37 J",
      "Sun, 06 Nov 1994 08:49:37 1",
      "Sun, Nov 1994",
      "Sun Nov  6 08:49:37 94",
      "Sun Nov 6 08:49",
      "Sun, 06 Nov 1994 08:49x",
      "Sun, 31 Feb 1994 08:49:37 GMT",  // no such day
      "Sun, 06 Nov 1994 24:00:00 GMT",  // hour 24 reaches the clock, which refuses it
      "Mon, 01 Jan 0001 00:00:00 +0100",  // before the clock's first tick
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    uint64_t tick = 12345;
    // Only the sign is checked, because a refusal can come from the parser or from the clock with
    // a code of its own. The odd starting value shows that the output is left alone.
    EXPECT_LT(ParseHttpDateTick(&tick, text), 0);
    EXPECT_EQ(12345u, tick);
  }
  uint64_t tick = 0;
  EXPECT_EQ(kHttpDateInvalid, ParseHttpDateTick(&tick, "Funday"));
  EXPECT_EQ(kHttpDateInvalid, ParseHttpDateTick(&tick, "Sun, 06 Nov 1994 26:49:37 GMT"));
  EXPECT_EQ(kHttpDateInvalid, ParseHttpDateTick(&tick, nullptr));
  EXPECT_EQ(kHttpDateInvalid, ParseHttpDateTick(nullptr, "Sun, 06 Nov 1994 08:49:37 GMT"));
}

TEST(HttpDateTest, ParseHttpDateGivesTheUtcDate) {
  DateTime date;
  ASSERT_EQ(0, ParseHttpDate(&date, "Sun, 06 Nov 1994 23:30:00 -0100"));
  // 23:30 one hour west of UTC is 00:30 the next day, so the zone must carry into the day.
  EXPECT_EQ(DateTime(1994, 11, 7, 0, 30, 0, 0), date);
  // A text that is no date leaves the record alone.
  const DateTime before = date;
  EXPECT_EQ(kHttpDateInvalid, ParseHttpDate(&date, "yesterday"));
  EXPECT_EQ(before, date);
}

TEST(HttpDateTest, Months) {
  uint16_t month = 0;
  const char* text = "September 1";
  // The answer points just past the name: nine letters for "September", but three for "sepx",
  // where only the short form fits.
  EXPECT_EQ(text + 9, ParseHttpMonth(text, &month));
  EXPECT_EQ(9, month);
  text = "sepx";
  EXPECT_EQ(text + 3, ParseHttpMonth(text, &month));
  text = "dEc";
  EXPECT_EQ(text + 3, ParseHttpMonth(text, &month));
  EXPECT_EQ(12, month);
  EXPECT_EQ(nullptr, ParseHttpMonth("Ju", &month));
  EXPECT_EQ(nullptr, ParseHttpMonth(nullptr, &month));
}

}  // namespace
}  // namespace qel
