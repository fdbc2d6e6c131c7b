#include "tools/make_unit/raw_devices.h"

#include <array>

namespace tools {
namespace {

// The volume sizes of the image writer's partitions: the os0: image
// (16 MiB), the vs0: image (256 MiB) and the pd0: partition (304 MiB).
constexpr std::array<RawDevice, 3> kRawDevices = {{
    {"int-lp-ina-os", 0x1000000},
    {"int-lp-ign-kis", 0x10000000},
    {"int-lp-ign-pidata", 0x13000000},
}};

}  // namespace

std::span<const RawDevice> RawDevices() { return kRawDevices; }

const RawDevice* FindRawDevice(std::string_view name) {
  for (const RawDevice& device : kRawDevices) {
    if (device.name == name) return &device;
  }
  return nullptr;
}

}  // namespace tools
