#include "sound/nuv/api/nuv_api_result.h"

namespace nuv {

const char* NuvResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define NUV_API_RESULT_CASE(name, value) \
  case (value):                          \
    return #name;
    NUV_API_RESULTS(NUV_API_RESULT_CASE)
#undef NUV_API_RESULT_CASE
  }
  return "unknown";
}

}  // namespace nuv
