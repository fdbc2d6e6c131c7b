// Writes update packages (QRT2UPDAT.ZEP) for tests, benchmarks and the sample
// unit: a 128-byte header, the table of 32-byte segment entries, and each
// segment as the package holds it: a 48-byte segment header, the 64-byte
// descriptor and part-info records, then the part's data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct ZepHeaderFields {
  uint8_t kind = 0;        // byte 0x07
  uint32_t word_a = 0;     // 0x10
  uint32_t word_b = 0;     // 0x14
  uint64_t size_a = 0;     // 0x20
  uint64_t size_b = 0;     // 0x28
  uint8_t flags = 0;       // 0x38; bit 2: bound to one installed system
  uint32_t required_firmware = 0;  // 0x48
  uint32_t required_build = 0;     // 0x4C
  // When set, the segment count written into the header (0x18) instead of
  // the real one: lets tests describe damaged packages.
  bool override_count = false;
  uint64_t count = 0;
};

struct ZepSegment {
  uint64_t id = 0x300;
  uint32_t record_type = 9;
  uint64_t target = 1;
  uint64_t part = 1;
  uint32_t version1 = 0;
  uint32_t version2 = 0;
  uint32_t device = 0;  // descriptor word 0x2C
  std::vector<uint8_t> data;  // the part's data, unpacked
  bool packed = false;        // store the data zlib-compressed (plain where
                              // the stream would be exactly as long)
  // Where the segment starts: aligned up to this from the end of the last
  // one (512 by default), then moved on by `misalign` bytes.
  uint32_t align = 512;
  uint32_t misalign = 0;
  // Distance from the segment start to the two records (at least 48).
  uint64_t records_offset = 64;
  // Overrides for damaged packages (0 = computed).
  uint64_t entry_size_override = 0;
  uint64_t entry_offset_override = 0;
};

class ZepBuilder {
 public:
  ZepHeaderFields& header() { return header_; }
  ZepSegment& AddSegment(ZepSegment segment);

  // The whole package as bytes.
  std::vector<uint8_t> Build() const;
  // Builds and writes it whole (or not at all); false with a message when
  // the file cannot be written.
  [[nodiscard]] bool WriteTo(const std::string& path, std::string* error) const;

  // The bytes of one segment as the package stores it (what the update
  // service receives).
  static std::vector<uint8_t> SegmentBytes(const ZepSegment& segment);

 private:
  ZepHeaderFields header_;
  std::vector<ZepSegment> segments_;
};

}  // namespace tools
