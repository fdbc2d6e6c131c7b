#include "updater/engine/engine_result.h"

namespace updater {

const char* EngineResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define UPDATER_ENGINE_RESULT_NAME(name, value) \
  case value:                                   \
    return #name;
    UPDATER_ENGINE_RESULTS(UPDATER_ENGINE_RESULT_NAME)
#undef UPDATER_ENGINE_RESULT_NAME
  }
  return nullptr;
}

}  // namespace updater
