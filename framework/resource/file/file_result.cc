/*
 * Expands the result list into one switch case per code, so a code added there gets its name here
 * too.
 */
#include "framework/resource/file/file_result.h"

namespace qel {

const char* FileResultName(int32_t code) {
  // The listed failure values, such as 0x80af5022, do not fit a signed 32-bit case label, hence
  // the unsigned switch.
  switch (static_cast<uint32_t>(code)) {
#define QEL_FILE_RESULT_NAME(name, value) \
  case value:                             \
    return #name;
    QEL_FILE_RESULTS(QEL_FILE_RESULT_NAME)
#undef QEL_FILE_RESULT_NAME
  }
  return nullptr;
}

}  // namespace qel
