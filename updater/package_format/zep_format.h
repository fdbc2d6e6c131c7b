// The byte layout of an update package (QRT2UPDAT.ZEP), shared by the engine
// that reads packages and the tool that writes them, and the little-endian
// readers for it.
//
//   header        128 bytes at 0; the segment count is the u64 at 0x18
//   segment table count entries of 32 bytes right after the header:
//                 u64 id, u64 offset, u64 size, u64 unused
//   segment       at its offset: a 48-byte header whose u64 at 0x10 is the
//                 distance to the two 64-byte records, the descriptor and the
//                 part info
#pragma once

#include <cstdint>

namespace updater {

inline constexpr uint32_t kZepHeaderSize = 128;
// Header fields (u8 kind, u32 words, u64 sizes; the bytes 0x38..0x3B are
// flags).
inline constexpr uint32_t kZepKindOffset = 0x07;
inline constexpr uint32_t kZepWordAOffset = 0x10;
inline constexpr uint32_t kZepWordBOffset = 0x14;
inline constexpr uint32_t kZepSegmentCountOffset = 0x18;
inline constexpr uint32_t kZepSizeAOffset = 0x20;
inline constexpr uint32_t kZepSizeBOffset = 0x28;
inline constexpr uint32_t kZepFlagsOffset = 0x38;
inline constexpr uint32_t kZepWordCOffset = 0x3C;
inline constexpr uint32_t kZepWordDOffset = 0x40;
inline constexpr uint32_t kZepWordEOffset = 0x44;
inline constexpr uint32_t kZepRequiredFirmwareOffset = 0x48;
inline constexpr uint32_t kZepRequiredBuildOffset = 0x4C;
// Bit of the first flags byte: the package may go only onto the installed
// system that the required firmware and build words name.
inline constexpr uint8_t kPackageFlagBoundToSystem = 0x04;

// The segment table follows the header.
inline constexpr uint32_t kZepEntrySize = 32;
inline constexpr uint32_t kZepEntryIdOffset = 0x00;
inline constexpr uint32_t kZepEntryOffsetOffset = 0x08;
inline constexpr uint32_t kZepEntrySizeOffset = 0x10;

inline constexpr uint32_t kSegmentHeaderSize = 48;
inline constexpr uint32_t kSegmentHeaderRecordsOffset = 0x10;
// The descriptor, then the part info.
inline constexpr uint32_t kSegmentRecordSize = 64;

inline constexpr uint32_t kDescriptorTypeOffset = 0x04;
inline constexpr uint32_t kDescriptorTargetOffset = 0x08;
inline constexpr uint32_t kDescriptorVersion1Offset = 0x10;
inline constexpr uint32_t kDescriptorVersion2Offset = 0x14;
inline constexpr uint32_t kDescriptorUnpackedSizeOffset = 0x18;
inline constexpr uint32_t kDescriptorSecondSizeOffset = 0x20;
inline constexpr uint32_t kDescriptorDeviceOffset = 0x2C;
// The part info: the number of data bytes that follow the records (where the
// unpack result area keeps its count), and the part number.
inline constexpr uint32_t kPartInfoCountOffset = 0x18;
inline constexpr uint32_t kPartInfoPartOffset = 0x20;

inline uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t ReadLe64(const uint8_t* p) {
  return static_cast<uint64_t>(ReadLe32(p)) | static_cast<uint64_t>(ReadLe32(p + 4)) << 32;
}

}  // namespace updater
