#include "tools/update_outcome/service_translation.h"

#include <cstdio>
#include <iterator>

#include "platform/update_mgr/tov_update_mgr.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/service_error_tables.h"

namespace tools {
namespace {

// Every code of the service that a table lists.
constexpr int32_t kServiceCodes[] = {
    updater::kServiceError0201,       updater::kServiceError0202,
    updater::kServiceErrorIo,         updater::kServiceErrorNoMemory,
    updater::kServiceErrorBusy,       updater::kServiceErrorInvalid,
    updater::kServiceError0223,       updater::kServiceError0224,
    updater::kServiceErrorBadSegment, updater::kServiceErrorReleaseCheck,
    updater::kServiceResultInPlace,   updater::kServiceError0237,
};

}  // namespace

const char* ServiceCodeName(int32_t code) {
  switch (code) {
#define SERVICE_RESULT_CASE(name, value) \
  case static_cast<int32_t>(value): return #name;
    TOV_UPDATE_MGR_RESULTS(SERVICE_RESULT_CASE)
#undef SERVICE_RESULT_CASE
    default: return nullptr;
  }
}

std::string DescribeTranslatedServiceCode(uint32_t code) {
  const int32_t wanted = static_cast<int32_t>(code);
  for (const updater::ServiceTranslation& table : updater::ServiceTranslations()) {
    for (uint32_t step = 0; step <= updater::kLastServiceTranslationKey; ++step) {
      for (const int32_t service_code : kServiceCodes) {
        if (service_code == wanted || table.translate(step, service_code) != wanted) continue;
        char what[96];
        std::snprintf(what, sizeof what, table.what, step);
        char service[64];
        const char* name = ServiceCodeName(service_code);
        std::snprintf(service, sizeof service, "%s%s0x%08X%s", name != nullptr ? name : "",
                      name != nullptr ? " (" : "", static_cast<uint32_t>(service_code),
                      name != nullptr ? ")" : "");
        // The code the table gives: it names the service's code it stands
        // for and the request it stands for it at (a refusal of the verify
        // run answers its write step's code before that request is made).
        return std::string("the update service's ") + service + " at " + what;
      }
    }
  }
  return "";
}

}  // namespace tools
