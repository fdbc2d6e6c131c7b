// How the update service reads a segment as the package holds it: a 48-byte
// segment header whose u64 at 0x10 is the distance X to two 64-byte records,
// the descriptor at X and the part info at X + 64, then the part's data at
// X + 128.
//
// Such a segment already has the shape of an unpack result area: a 32-bit
// offset X at byte 16, the 64-bit count of data bytes at X + 0x58 (the part
// info's word 0x18) and the data at X + 128. A packed part (descriptor sizes
// at 0x18 and 0x20 differ) holds zlib data there instead, which the unpack
// inflates to the unpacked size at 0x18.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct SegmentPlace {
  uint64_t target;  // descriptor + 0x08
  uint64_t part;    // part info + 0x20
};

// The target and part number of a segment; nullopt when its records do not
// lie inside it.
std::optional<SegmentPlace> ReadSegmentPlace(std::span<const uint8_t> segment);

// Checks a segment as the service does before it stores it: its records lie
// inside it, the part info's count of data bytes lies inside it too, and the
// data is what the descriptor says: a plain part holds exactly its unpacked
// size, a packed part inflates completely to exactly its unpacked size.
// Answers 0, kTovUpdateMgrErrorBadSegment or kTovUpdateMgrErrorNoMemory.
[[nodiscard]] int32_t CheckSegmentData(std::span<const uint8_t> segment);

// Builds the unpack result area of a segment into *area. Answers 0,
// kTovUpdateMgrErrorBadSegment for records or data outside the segment or
// packed data that does not inflate to exactly the unpacked size, or
// kTovUpdateMgrErrorNoMemory.
[[nodiscard]] int32_t UnpackSegment(std::span<const uint8_t> segment, std::vector<uint8_t>* area);

// What a result area holds (its layout is checked when it is built).
std::span<const uint8_t> ResultAreaData(const std::vector<uint8_t>& area);

}  // namespace platform
