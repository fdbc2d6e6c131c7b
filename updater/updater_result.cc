#include "updater/updater_result.h"

namespace updater {

const char* ShellResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define UPDATER_SHELL_RESULT_NAME(name, value) \
  case value:                                  \
    return #name;
    UPDATER_SHELL_RESULTS(UPDATER_SHELL_RESULT_NAME)
#undef UPDATER_SHELL_RESULT_NAME
  }
  return nullptr;
}

}  // namespace updater
