// The summary of a package's 128-byte header (all values little-endian in the
// file): what the engine and the shell read of the header besides the
// segment table.
#pragma once

#include <cstdint>

#include "updater/package_format/zep_format.h"

namespace updater {

struct PackageSummary {
  uint32_t kind = 0;        // the byte at 0x07
  uint32_t wordA = 0;       // 0x10
  uint32_t wordB = 0;       // 0x14
  uint64_t totalSize = 0;   // the sum of the values at 0x20 and 0x28
  uint8_t flags[4] = {0, 0, 0, 0};  // 0x38..0x3B; bit 2 of the first: bound to one system
  uint32_t wordC = 0;       // 0x3C
  uint32_t wordD = 0;       // 0x40
  uint32_t wordE = 0;       // 0x44
  uint32_t requiredFirmware = 0;  // 0x48
  uint32_t requiredBuild = 0;     // 0x4C
};

// Fills the summary from the 128 header bytes.
void SummarizeHeader(const uint8_t header[kZepHeaderSize], PackageSummary* out);

}  // namespace updater
