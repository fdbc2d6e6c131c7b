// The date and time display formats chosen from the system settings at
// start-up. A setting that cannot be read, or that has a value with no
// format, leaves that format as it was; the date-and-time format is always
// "%x  %X".
#pragma once

namespace qel::app {

void ApplyDateTimeFormatSettings();

}  // namespace qel::app
