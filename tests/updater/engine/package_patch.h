// Damages a good package the way a broken packager or a bad copy would: finds
// a segment of the built bytes by its id and overwrites one of its fields in
// the segment table, the descriptor, the part info or the data.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "updater/package_format/zep_format.h"

namespace updater::test {

// Where a segment's fields lie in the package bytes.
struct PatchedSegment {
  size_t entry = 0;       // its segment table entry
  uint64_t offset = 0;    // the entry's offset and size fields
  uint64_t size = 0;
  size_t descriptor = 0;  // its first record
  size_t part_info = 0;   // its second record
  size_t data = 0;        // the data after the records
};

inline void PutLe64(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// The segment of `id`; a package without it fails the test (and answers a
// place of zeros).
inline PatchedSegment FindSegment(const std::vector<uint8_t>& bytes, uint64_t id) {
  const uint64_t count = ReadLe64(bytes.data() + kZepSegmentCountOffset);
  for (uint64_t i = 0; i < count; ++i) {
    const size_t entry = kZepHeaderSize + kZepEntrySize * i;
    if (ReadLe64(bytes.data() + entry + kZepEntryIdOffset) != id) continue;
    PatchedSegment s;
    s.entry = entry;
    s.offset = ReadLe64(bytes.data() + entry + kZepEntryOffsetOffset);
    s.size = ReadLe64(bytes.data() + entry + kZepEntrySizeOffset);
    s.descriptor = s.offset + ReadLe64(bytes.data() + s.offset + kSegmentHeaderRecordsOffset);
    s.part_info = s.descriptor + kSegmentRecordSize;
    s.data = s.part_info + kSegmentRecordSize;
    return s;
  }
  ADD_FAILURE() << "no segment " << std::hex << id;
  return PatchedSegment{};
}

inline void SetEntrySize(std::vector<uint8_t>& bytes, uint64_t id, uint64_t size) {
  PutLe64(bytes, FindSegment(bytes, id).entry + kZepEntrySizeOffset, size);
}
// The table entry's id: an id the walk skips (0xFFFFFFFF, say) takes the
// segment out of the package.
inline void SetEntryId(std::vector<uint8_t>& bytes, uint64_t id, uint64_t new_id) {
  PutLe64(bytes, FindSegment(bytes, id).entry + kZepEntryIdOffset, new_id);
}
// Grows the entry of `id` to run on to the end of segment `next_id`.
inline void StretchEntryOver(std::vector<uint8_t>& bytes, uint64_t id, uint64_t next_id) {
  const PatchedSegment next = FindSegment(bytes, next_id);
  SetEntrySize(bytes, id, next.offset + next.size - FindSegment(bytes, id).offset);
}
inline void SetPartInfoCount(std::vector<uint8_t>& bytes, uint64_t id, uint64_t count) {
  PutLe64(bytes, FindSegment(bytes, id).part_info + kPartInfoCountOffset, count);
}
inline void SetUnpackedSize(std::vector<uint8_t>& bytes, uint64_t id, uint64_t size) {
  PutLe64(bytes, FindSegment(bytes, id).descriptor + kDescriptorUnpackedSizeOffset, size);
}
inline void SetStoredSize(std::vector<uint8_t>& bytes, uint64_t id, uint64_t size) {
  PutLe64(bytes, FindSegment(bytes, id).descriptor + kDescriptorSecondSizeOffset, size);
}
inline uint64_t StoredSize(const std::vector<uint8_t>& bytes, uint64_t id) {
  return ReadLe64(bytes.data() + FindSegment(bytes, id).descriptor + kDescriptorSecondSizeOffset);
}
inline uint64_t PartInfoCount(const std::vector<uint8_t>& bytes, uint64_t id) {
  return ReadLe64(bytes.data() + FindSegment(bytes, id).part_info + kPartInfoCountOffset);
}
// Makes the segment of `id` a plain part of `size` bytes in all: its entry,
// its sizes and its part info's count say so, and the package must then run
// on to the segment's new end (a sparse file does, without the bytes).
// Answers where the segment now ends.
inline uint64_t ClaimPlainSegmentSize(std::vector<uint8_t>& bytes, uint64_t id, uint64_t size) {
  const PatchedSegment s = FindSegment(bytes, id);
  const uint64_t count = size - (s.data - s.offset);
  SetEntrySize(bytes, id, size);
  SetUnpackedSize(bytes, id, count);
  SetStoredSize(bytes, id, count);
  SetPartInfoCount(bytes, id, count);
  return s.offset + size;
}

// Replaces the first `from` in the data of segment `id` with `to`, which
// has the same length (a manifest line, say).
inline void ReplaceInData(std::vector<uint8_t>& bytes, uint64_t id, std::string_view from,
                          std::string_view to) {
  ASSERT_EQ(from.size(), to.size());
  const PatchedSegment s = FindSegment(bytes, id);
  const auto begin = bytes.begin() + static_cast<ptrdiff_t>(s.data);
  const auto end = bytes.begin() + static_cast<ptrdiff_t>(s.offset + s.size);
  const auto at = std::search(begin, end, from.begin(), from.end());
  ASSERT_NE(end, at) << "no " << from << " in segment " << std::hex << id;
  std::copy(to.begin(), to.end(), at);
}

}  // namespace updater::test
