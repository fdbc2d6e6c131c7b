/*
 * Finds a constant's name through a switch generated from QEL_CONTAINER_RESULTS, so a new list
 * entry needs no change here.
 */
#include "framework/resource/container/container_result.h"

namespace qel {

const char* ContainerResultName(int32_t code) {
  // The cast makes the code comparable with unsigned labels such as 0x80af0600, which exceed
  // int32_t.
  switch (static_cast<uint32_t>(code)) {
#define QEL_CONTAINER_RESULT_NAME(name, value) \
  case value:                                  \
    return #name;
    QEL_CONTAINER_RESULTS(QEL_CONTAINER_RESULT_NAME)
#undef QEL_CONTAINER_RESULT_NAME
  }
  return nullptr;
}

}  // namespace qel
