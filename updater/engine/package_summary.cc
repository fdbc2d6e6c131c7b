#include "updater/engine/package_summary.h"

namespace updater {

void SummarizeHeader(const uint8_t header[kZepHeaderSize], PackageSummary* out) {
  out->kind = header[kZepKindOffset];
  out->wordA = ReadLe32(header + kZepWordAOffset);
  out->wordB = ReadLe32(header + kZepWordBOffset);
  out->totalSize = ReadLe64(header + kZepSizeAOffset) + ReadLe64(header + kZepSizeBOffset);
  for (int i = 0; i < 4; ++i) out->flags[i] = header[kZepFlagsOffset + i];
  out->wordC = ReadLe32(header + kZepWordCOffset);
  out->wordD = ReadLe32(header + kZepWordDOffset);
  out->wordE = ReadLe32(header + kZepWordEOffset);
  out->requiredFirmware = ReadLe32(header + kZepRequiredFirmwareOffset);
  out->requiredBuild = ReadLe32(header + kZepRequiredBuildOffset);
}

}  // namespace updater
