#include <cstdlib>
#include <cstring>

#include "updater/engine/engine_result.h"
#include "updater/engine/installed_build_reader.h"

namespace updater {

int32_t ParseInstalledBuild(const char* text, uint32_t* build) {
  *build = 0;
  if (text == nullptr || std::strcmp(text, "N/A") == 0) return kEngineErrorBuildNumber;
  const unsigned long value = std::strtoul(text, nullptr, 10);
  *build = static_cast<uint32_t>(value);
  return *build == 0 ? kEngineErrorBuildNumber : kEngineOk;
}

}  // namespace updater
