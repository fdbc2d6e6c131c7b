#include "tools/make_unit/raw_devices.h"

#include <array>

namespace tools {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

constexpr std::array<RawDevice, 3> kRawDevices = {{
    {"int-lp-ina-os", 64 * kMiB},
    {"int-lp-ign-kis", 16 * kMiB},
    {"int-lp-ign-pidata", 16 * kMiB},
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
