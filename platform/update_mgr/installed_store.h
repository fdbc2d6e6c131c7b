// What the update service has installed on the unit: one file per written
// segment, <unit>/installed/<step id>/<target>-<part> (decimal numbers),
// holding the segment exactly as the write request received it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/update_mgr/service_segment.h"

namespace platform {

class InstalledStore {
 public:
  explicit InstalledStore(std::string unit_root) : root_(std::move(unit_root)) {}

  std::string PathFor(uint32_t step_id, const SegmentPlace& place) const;

  // Replaces the file through a temporary file beside it and a rename, so a
  // failed store leaves what was there. Answers 0 or kTovUpdateMgrErrorIo.
  [[nodiscard]] int32_t Store(const std::string& path, std::span<const uint8_t> bytes) const;

  // Whether the file exists and equals `bytes` byte for byte.
  bool Matches(const std::string& path, std::span<const uint8_t> bytes) const;

 private:
  std::string root_;
};

}  // namespace platform
