// A calendar value; its operations come with the date and time code.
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
};

}  // namespace qel
