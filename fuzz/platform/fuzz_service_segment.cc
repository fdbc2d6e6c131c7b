// The update service reads segments as a package holds them: any bytes must
// give a clean answer, and a built result area must hold its data inside.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/update_mgr/service_segment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> segment(data, size);
  (void)platform::ReadSegmentPlace(segment);
  std::vector<uint8_t> area;
  if (platform::UnpackSegment(segment, &area) == 0) {
    const std::span<const uint8_t> bytes = platform::ResultAreaData(area);
    if (bytes.data() < area.data() || bytes.data() + bytes.size() > area.data() + area.size()) {
      std::abort();
    }
  }
  return 0;
}
