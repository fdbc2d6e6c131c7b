/*
 * Gives the optional operations a default body that ignores its argument and answers
 * kFileNotSupported, so a concrete file overrides only those it offers.
 */
#include "framework/resource/file/file.h"

#include "framework/resource/file/file_result.h"

namespace qel {

int32_t File::SetOptions(uint32_t bits) { return kFileNotSupported; }

int32_t File::ClearOptions(uint32_t bits) { return kFileNotSupported; }

int32_t File::GetStat(FileStat* stat) { return kFileNotSupported; }

int32_t File::DescriptorCall(uint32_t word) { return kFileNotSupported; }

}  // namespace qel
