// One package segment as the engine keeps it: what the segment table and the
// segment's own records say about it, and how far it has got.
#pragma once

#include <cstdint>

namespace updater {

enum PartStatus : uint32_t {
  kPartAdded = 0,      // not verified yet
  kPartInPlace = 1,    // installed already: nothing to write
  kPartToWrite = 2,    // verified, must be written
  kPartWritten = 3,
};

struct SegmentRecord {
  uint32_t type = 0;        // record type (descriptor 0x04)
  uint32_t status = kPartAdded;
  uint64_t version1 = 0;    // descriptor 0x10
  uint64_t version2 = 0;    // descriptor 0x14
  uint64_t offset = 0;      // segment offset in the package
  uint64_t size = 0;        // segment size
  uint64_t target = 0;      // descriptor 0x08
  uint64_t part = 0;        // part info 0x20, counted from 1
  uint64_t size2 = 0;       // descriptor 0x20; differs from unpackedSize for packed parts
  uint64_t unpackedSize = 0;  // descriptor 0x18
  uint32_t device = 0;      // descriptor 0x2C
};

// Segment ids 0x300..0x3FF carry parts; other taken ids carry a writer's main
// record.
inline bool IsPartSegmentId(uint64_t id) { return id >= 0x300 && id <= 0x3FF; }

}  // namespace updater
