// What File::GetStat reports about a file.
#pragma once

#include <cstdint>

#include "framework/runtime/time/date_time.h"

namespace qel {

struct FileStat {
  uint16_t mode = 0;        // the platform's mode bits (low 16 bits)
  uint32_t attributes = 0;  // the platform's attribute word
  uint64_t size = 0;        // in bytes
  DateTime created;
  DateTime accessed;
  DateTime modified;
};

}  // namespace qel
