/*
 * Turns a result code into its constant's name by expanding the header's code list into switch
 * cases, so two entries sharing one value would not compile.
 */
#include "sound/nuv/core/nuv_result.h"

namespace nuv {

const char* AsResultName(int32_t code) {
  switch (code) {
#define NUV_AS_RESULT_CASE(name, value) \
  case (value):                         \
    return #name;
    NUV_AS_RESULTS(NUV_AS_RESULT_CASE)
#undef NUV_AS_RESULT_CASE
  }
  return "unknown";
}

}  // namespace nuv
