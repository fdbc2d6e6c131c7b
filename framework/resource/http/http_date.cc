/*
 * Turns an HTTP date text into a UTC tick or a DateTime. ParseHttpDateTick skips the weekday, then
 * lets the next word choose the form: a month name means asctime, anything else is tried as one of
 * the two RFC forms. The fields become a local tick through RtcDateToTick, and the zone's offset
 * is taken off that tick. The small readers move a shared text pointer forward and stop at the
 * terminator, so the text must be zero-terminated. The weekday is not compared with the date, and
 * text after the last field read is ignored.
 */
#include "framework/resource/http/http_date.h"

#include <cstddef>

namespace qel {
namespace {

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// The order matters: the index plus 1 is the month's number.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

struct TimeZone {
  const char* name;
  int16_t offset;  // minutes east of UTC
};

// Searched in this order: the first name the text begins with wins.
constexpr TimeZone kTimeZones[] = {
    {"GMT", 0},      {"EST", -300},   {"EDT", -240},   {"CST", -360},   {"CDT", -300},
    {"MST", -420},   {"MDT", -360},   {"PST", -480},   {"PDT", -420},   {"NZDT", 780},
    {"NZST", 720},   {"IDLE", 720},   {"NZT", 720},    {"AESST", 660},  {"ACSST", 630},
    {"CADT", 630},   {"SADT", 630},   {"AEST", 600},   {"EAST", 600},   {"GST", 600},
    {"LIGT", 600},   {"ACST", 570},   {"SAST", 570},   {"CAST", 570},   {"AWSST", 540},
    {"JST", 540},    {"KST", 540},    {"WDT", 540},    {"MT", 510},     {"AWST", 480},
    {"CCT", 480},    {"WADT", 480},   {"WST", 480},    {"JT", 450},     {"WAST", 420},
    {"IT", 210},     {"BT", 180},     {"EETDST", 180}, {"EET", 120},    {"CETDST", 120},
    {"FWT", 120},    {"IST", 120},    {"MEST", 120},   {"METDST", 120}, {"SST", 120},
    {"BST", 60},     {"CET", 60},     {"DNT", 60},     {"FST", 60},     {"MET", 60},
    {"MEWT", 60},    {"MEZ", 60},     {"NOR", 60},     {"SET", 60},     {"SWT", 60},
    {"WETDST", 60},  {"WET", 0},      {"WAT", -60},    {"NDT", -90},    {"ADT", -180},
    {"NFT", -150},   {"NST", -150},   {"AST", -240},   {"YDT", -480},   {"HDT", -540},
    {"YST", -540},   {"AHST", -600},  {"CAT", -600},   {"NT", -660},    {"IDLW", -720},
};
static_assert(sizeof(kTimeZones) / sizeof(kTimeZones[0]) == 70);

// Letters compared with bit 0x20 cleared. The text's terminator never
// matches a letter, so no comparison reads past it.
bool SameLetter(char a, char b) { return (a & ~0x20) == (b & ~0x20); }

// The length of `name`'s first `count` letters when the text begins with
// them, else 0.
size_t Prefix(const char* text, const char* name, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (name[i] == '\0' || !SameLetter(text[i], name[i])) return 0;
  }
  return count;
}

size_t Length(const char* name) {
  size_t n = 0;
  while (name[n] != '\0') ++n;
  return n;
}

// The text after a full name or its first three letters, or null.
const char* SkipName(const char* text, const char* name) {
  // The full name must be tried first: cut to three letters, "November" would leave "ember" and
  // the separator check after it would fail.
  if (const size_t n = Prefix(text, name, Length(name)); n != 0) return text + n;
  if (Prefix(text, name, 3) != 0) return text + 3;
  return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads `min` to `max` digits at `*p`; false when there are fewer than `min`.
bool ReadNumber(const char** p, int min, int max, int* value, int* count = nullptr) {
  int n = 0;
  int v = 0;
  // Digits beyond `max` stay in the text, so a day of "123" reads as 12 and then fails at the
  // separator. The callers' largest `max` is 4, far from overflowing an int.
  while (n < max && IsDigit((*p)[0])) {
    v = v * 10 + ((*p)[0] - '0');
    ++*p;
    ++n;
  }
  // The pointer has already moved past the digits read, so a caller must give up after false, as
  // those here do.
  if (n < min) return false;
  *value = v;
  if (count != nullptr) *count = n;
  return true;
}

bool Expect(const char** p, char c) {
  if (**p != c) return false;
  ++*p;
  return true;
}

// hour, ':', minute, ':', second, each one or two digits.
bool ReadClock(const char** p, DateTime* d) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  // Only the number of digits limits the fields here; a minute of 99 passes and is left to
  // RtcDateToTick.
  if (!ReadNumber(p, 1, 2, &hour) || !Expect(p, ':') || !ReadNumber(p, 1, 2, &minute) ||
      !Expect(p, ':') || !ReadNumber(p, 1, 2, &second)) {
    return false;
  }
  d->hour = static_cast<uint16_t>(hour);
  d->minute = static_cast<uint16_t>(minute);
  d->second = static_cast<uint16_t>(second);
  return true;
}

// Sun Nov  6 08:49:37 1994; `p` stands after the month.
bool ReadAsctime(const char* p, DateTime* d) {
  int day = 0;
  int year = 0;
  if (!Expect(&p, ' ')) return false;
  // A one-digit day is padded with a second blank: "Nov  6" takes this branch, "Nov 16" the other.
  if (*p == ' ') {
    ++p;
    if (!ReadNumber(&p, 1, 1, &day)) return false;
  } else if (!ReadNumber(&p, 1, 2, &day)) {
    return false;
  }
  if (!Expect(&p, ' ') || !ReadClock(&p, d) || !Expect(&p, ' ') ||
      !ReadNumber(&p, 4, 4, &year)) {
    return false;
  }
  d->day = static_cast<uint16_t>(day);
  d->year = static_cast<uint16_t>(year);
  return true;
}

bool ReadZone(const char* p, int* offset) {
  if (*p == '\0') {
    *offset = 0;
    return true;
  }
  if (*p == '+' || *p == '-') {
    const int sign = *p == '-' ? -1 : 1;
    int number = 0;
    for (int i = 1; i <= 4; ++i) {
      if (!IsDigit(p[i])) {
        number = -1;
        break;
      }
      number = number * 10 + (p[i] - '0');
    }
    // Turns hhmm into minutes: +0530 reads as 530, then 5 * 60 + 30 = 330.
    if (number >= 0) number = (number / 100) * 60 + number % 100;
    *offset = sign * number;
    return true;
  }
  // Accepts "UTC" as well. It must come before the single letters, where U would mean -480.
  if (Prefix(p, "UT", 2) != 0) {
    *offset = 0;
    return true;
  }
  // The prefix test makes the table's order matter: "EETDST" (180) has to stand before "EET"
  // (120), or the shorter name would win.
  for (const TimeZone& zone : kTimeZones) {
    if (Prefix(p, zone.name, Length(zone.name)) != 0) {
      *offset = zone.offset;
      return true;
    }
  }
  // Reached only when no name matched, since many names begin with these letters. A gives 60, M
  // 720, N -60 and Y -720; J belongs to no range and is refused.
  const char letter = static_cast<char>(*p & ~0x20);
  if (letter >= 'A' && letter <= 'I') {
    *offset = (letter - 'A' + 1) * 60;
  } else if (letter >= 'K' && letter <= 'M') {
    *offset = (letter - 'K' + 10) * 60;
  } else if (letter >= 'N' && letter <= 'Y') {
    *offset = -(letter - 'N' + 1) * 60;
  } else if (letter == 'Z') {
    *offset = 0;
  } else {
    return false;
  }
  return true;
}

// 06 Nov 1994 08:49:37 GMT or 06-Nov-94 08:49:37 GMT; `p` stands after the
// weekday and its separators.
bool ReadRfcDate(const char* p, DateTime* d, int* offset) {
  int day = 0;
  int year = 0;
  int digits = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!ReadNumber(&p, 1, 2, &day)) return false;
  if (*p != ' ' && *p != '-') return false;
  ++p;
  uint16_t month = 0;
  p = ParseHttpMonth(p, &month);
  if (p == nullptr) return false;
  if (*p != ' ' && *p != '-') return false;
  ++p;
  if (!ReadNumber(&p, 2, 4, &year, &digits)) return false;
  // 94 becomes 1994 and 49 becomes 2049. A three-digit year is refused below.
  if (digits == 2) {
    year += year < 50 ? 2000 : 1900;
  } else if (digits != 4) {
    return false;
  }
  if (!Expect(&p, ' ') || !ReadNumber(&p, 1, 2, &hour) || hour > 25 || !Expect(&p, ':') ||
      !ReadNumber(&p, 1, 2, &minute)) {
    return false;
  }
  bool zone_follows = false;
  // A blank right after the minute means the seconds were left out; they stay 0.
  if (*p == ' ') {
    zone_follows = true;
  } else if (*p == ':') {
    ++p;
    if (!ReadNumber(&p, 1, 2, &second)) return false;
    // Without a blank after the seconds no zone is read, and the time counts as UTC.
    zone_follows = *p == ' ';
  } else {
    return false;
  }
  *offset = 0;
  if (zone_follows && !ReadZone(p + 1, offset)) return false;
  d->day = static_cast<uint16_t>(day);
  d->month = month;
  d->year = static_cast<uint16_t>(year);
  d->hour = static_cast<uint16_t>(hour);
  d->minute = static_cast<uint16_t>(minute);
  d->second = static_cast<uint16_t>(second);
  return true;
}

}  // namespace

const char* ParseHttpMonth(const char* text, uint16_t* month) {
  if (text == nullptr) return nullptr;
  for (uint16_t i = 0; i < 12; ++i) {
    if (const char* after = SkipName(text, kMonths[i]); after != nullptr) {
      if (month != nullptr) *month = static_cast<uint16_t>(i + 1);
      return after;
    }
  }
  return nullptr;
}

int32_t ParseHttpDateTick(uint64_t* tick, const char* text) {
  if (tick == nullptr || text == nullptr) return kHttpDateInvalid;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const char* after_day = nullptr;
  for (const char* weekday : kWeekdays) {
    if ((after_day = SkipName(p, weekday)) != nullptr) break;
  }
  if (after_day == nullptr) return kHttpDateInvalid;
  p = after_day;
  if (*p == ',') ++p;
  while (IsBlank(*p)) ++p;

  DateTime date;
  int offset = 0;
  uint16_t month = 0;
  // `p` is still at the start of the word when no month matches, so the RFC reader begins with the
  // day.
  if (const char* after_month = ParseHttpMonth(p, &month); after_month != nullptr) {
    date.month = month;
    if (!ReadAsctime(after_month, &date)) return kHttpDateInvalid;
  } else if (!ReadRfcDate(p, &date, &offset)) {
    return kHttpDateInvalid;
  }
  uint64_t local = 0;
  if (const int32_t rc = RtcDateToTick(&date, &local); rc < 0) return rc;
  // A zone east of UTC on the clock's first day would reach before its start.
  constexpr uint64_t kTicksPerMinute = 60000000;
  if (offset > 0 && local < static_cast<uint64_t>(offset) * kTicksPerMinute) {
    return kHttpDateInvalid;
  }
  // The offset is minutes east of UTC, so it is subtracted: 08:49 at +0900 is 23:49 UTC on the day
  // before, and EST (-300) adds five hours.
  return TickAddMinutes(tick, local, -static_cast<int64_t>(offset));
}

int32_t ParseHttpDate(DateTime* date, const char* text) {
  if (date == nullptr) return kHttpDateInvalid;
  uint64_t tick = 0;
  if (const int32_t rc = ParseHttpDateTick(&tick, text); rc < 0) return rc;
  // Going through the tick lets the zone's shift carry into day, month and year.
  return TickToDateTime(tick, date);
}

}  // namespace qel
