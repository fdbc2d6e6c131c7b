/*
 * Each setting's integer indexes its own format table, and the date or time setter runs only when
 * an entry is found.
 */
#include "framework/app/framework/date_time_settings.h"

#include <cstdint>
#include <cstddef>

#include "framework/runtime/time/date_time_formats.h"
#include "platform/regmgr/tov_regmgr.h"

namespace qel::app {
namespace {

// Order matters: date value 1 gives "%d/%m/%Y", while time value 2 lies past its two entries and
// gives null.
constexpr const char16_t* kDateFormats[] = {u"%Y/%m/%d", u"%d/%m/%Y", u"%m/%d/%Y"};
constexpr const char16_t* kTimeFormats[] = {u"%I:%M %p", u"%H:%M"};

// The format the setting selects, or null to keep the present one.
template <size_t N>
const char16_t* Selected(uint32_t key, const char16_t* const (&formats)[N]) {
  // Starts out of range, so a successful read that stored nothing would select no format.
  int32_t value = -1;
  if (tovRegGetInt(key, &value) < 0) return nullptr;
  if (value < 0 || static_cast<size_t>(value) >= N) return nullptr;
  return formats[value];
}

}  // namespace

void ApplyDateTimeFormatSettings() {
  if (const char16_t* date = Selected(kTovRegKeyDateFormat, kDateFormats)) SetDateFormat(date);
  if (const char16_t* time = Selected(kTovRegKeyTimeFormat, kTimeFormats)) SetTimeFormat(time);
  SetDateTimeFormat(u"%x  %X");
}

}  // namespace qel::app
