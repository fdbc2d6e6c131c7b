// The raw storage devices a new unit gets, as sparse files under sdstor0/.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tools {

struct RawDevice {
  std::string_view name;  // "int-lp-ina-os" for sdstor0:int-lp-ina-os
  uint64_t default_size;  // bytes
};

// Their sizes are the volume sizes of the image writer's table.
std::span<const RawDevice> RawDevices();

// The entry of that name, or null.
const RawDevice* FindRawDevice(std::string_view name);

}  // namespace tools
