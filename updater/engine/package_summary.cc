#include "updater/engine/package_summary.h"

#include "updater/engine/zep_format.h"

namespace updater {

void SummarizeHeader(const uint8_t header[kZepHeaderSize], PackageSummary* out) {
  out->kind = header[0x07];
  out->wordA = ReadLe32(header + 0x10);
  out->wordB = ReadLe32(header + 0x14);
  out->totalSize = ReadLe64(header + 0x20) + ReadLe64(header + 0x28);
  for (int i = 0; i < 4; ++i) out->flags[i] = header[0x38 + i];
  out->wordC = ReadLe32(header + 0x3C);
  out->wordD = ReadLe32(header + 0x40);
  out->wordE = ReadLe32(header + 0x44);
  out->requiredFirmware = ReadLe32(header + 0x48);
  out->requiredBuild = ReadLe32(header + 0x4C);
}

}  // namespace updater
