#include "updater/engine/installed_build_reader.h"

#include <cstring>

#include "updater/engine/engine_result.h"

namespace updater {

// FIXME: read the value from the system index file once its reader exists;
// until then the installed build number is not available, so a package bound
// to one installed system is refused.
int32_t ReadInstalledBuildText(char* text, size_t size) {
  if (text == nullptr || size == 0) return kEngineErrorInvalidArgument;
  text[0] = '\0';
  return kEngineOk;
}

}  // namespace updater
