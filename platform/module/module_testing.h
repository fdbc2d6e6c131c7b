// Test controls of the module calls (tov_module.h, module_registry.h).
#pragma once

#include <cstdint>

namespace platform {

// What the module calls did with one registered path.
struct BuiltinModuleStats {
  uint32_t loads = 0;
  uint32_t starts = 0;  // start calls that reached the start function
  uint32_t stops = 0;   // stop calls that reached the stop function
  uint32_t unloads = 0;
  uint32_t loaded = 0;  // instances loaded now
};
BuiltinModuleStats GetBuiltinModuleStats(const char* path);

}  // namespace platform
