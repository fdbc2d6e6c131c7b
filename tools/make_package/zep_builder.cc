#include "tools/make_package/zep_builder.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "tools/common/whole_file.h"
#include "updater/package_format/zep_format.h"

namespace tools {

// The package layout's names.
using namespace updater;

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), data.size(), 9) != Z_OK) return {};
  out.resize(size);
  return out;
}

uint64_t AlignUp(uint64_t v, uint64_t a) { return a <= 1 ? v : (v + a - 1) / a * a; }

}  // namespace

ZepSegment& ZepBuilder::AddSegment(ZepSegment segment) {
  segments_.push_back(std::move(segment));
  return segments_.back();
}

std::vector<uint8_t> ZepBuilder::SegmentBytes(const ZepSegment& s) {
  std::vector<uint8_t> stored = s.packed ? Compress(s.data) : s.data;
  // A reader tells a packed part by its two sizes differing: a stream exactly
  // as long as its data would be taken for the data itself, so such a part is
  // stored plain (the same bytes installed, and no longer).
  if (s.packed && stored.size() == s.data.size()) stored = s.data;
  const uint64_t records =
      s.records_offset < kSegmentHeaderSize ? kSegmentHeaderSize : s.records_offset;
  const uint64_t data_at = records + 2 * kSegmentRecordSize;
  std::vector<uint8_t> out(data_at + stored.size(), 0);
  // Segment header: the distance to the records.
  Put64(out, kSegmentHeaderRecordsOffset, records);
  // Descriptor.
  const size_t d = records;
  Put32(out, d + kDescriptorTypeOffset, s.record_type);
  Put64(out, d + kDescriptorTargetOffset, s.target);
  Put32(out, d + kDescriptorVersion1Offset, s.version1);
  Put32(out, d + kDescriptorVersion2Offset, s.version2);
  Put64(out, d + kDescriptorUnpackedSizeOffset, s.data.size());
  Put64(out, d + kDescriptorSecondSizeOffset, stored.size());
  Put32(out, d + kDescriptorDeviceOffset, s.device);
  // Part info: the number of data bytes that follow the records, and the
  // part number.
  const size_t p = records + kSegmentRecordSize;
  Put64(out, p + kPartInfoCountOffset, stored.size());
  Put64(out, p + kPartInfoPartOffset, s.part);
  // An empty part has no data (and may have no storage to copy from).
  if (!stored.empty()) std::memcpy(out.data() + data_at, stored.data(), stored.size());
  return out;
}

std::vector<uint8_t> ZepBuilder::Build() const {
  std::vector<std::vector<uint8_t>> bodies;
  for (const ZepSegment& s : segments_) bodies.push_back(SegmentBytes(s));

  const uint64_t table_end = kZepHeaderSize + uint64_t{kZepEntrySize} * segments_.size();
  std::vector<uint64_t> offsets;
  uint64_t at = table_end;
  for (size_t i = 0; i < segments_.size(); ++i) {
    at = AlignUp(at, segments_[i].align) + segments_[i].misalign;
    offsets.push_back(at);
    at += bodies[i].size();
  }

  std::vector<uint8_t> out(at, 0);
  out[kZepKindOffset] = header_.kind;
  Put32(out, kZepWordAOffset, header_.word_a);
  Put32(out, kZepWordBOffset, header_.word_b);
  Put64(out, kZepSegmentCountOffset, header_.override_count ? header_.count : segments_.size());
  Put64(out, kZepSizeAOffset, header_.size_a);
  Put64(out, kZepSizeBOffset, header_.size_b);
  out[kZepFlagsOffset] = header_.flags;
  Put32(out, kZepRequiredFirmwareOffset, header_.required_firmware);
  Put32(out, kZepRequiredBuildOffset, header_.required_build);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const ZepSegment& s = segments_[i];
    const size_t e = kZepHeaderSize + kZepEntrySize * i;
    Put64(out, e + kZepEntryIdOffset, s.id);
    Put64(out, e + kZepEntryOffsetOffset,
          s.entry_offset_override ? s.entry_offset_override : offsets[i]);
    Put64(out, e + kZepEntrySizeOffset,
          s.entry_size_override ? s.entry_size_override : bodies[i].size());
    std::memcpy(out.data() + offsets[i], bodies[i].data(), bodies[i].size());
  }
  return out;
}

bool ZepBuilder::WriteTo(const std::string& path, std::string* error) const {
  const std::vector<uint8_t> bytes = Build();
  return WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace tools
