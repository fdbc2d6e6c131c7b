// The flag manager's call, answering from the simulated unit.
#include "platform/jeq/tov_jeq.h"
#include "platform/unit/service_log_line.h"
#include "platform/unit/unit_calls.h"

namespace {
constexpr uint32_t kDeveloperFlag = 0;
}  // namespace

int32_t tovJeqGetFlag(uint32_t number) {
  const platform::UnitCallEntry call = platform::EnterUnitCall(platform::UnitCall::tovJeqGetFlag);
  int32_t rc;
  if (call.fault) {
    rc = *call.fault;
  } else if (number != kDeveloperFlag) {
    rc = kTovJeqErrorInvalid;
  } else {
    rc = static_cast<int32_t>(call.config->GetNumber("developer_flag", 0));
  }
  return platform::ServiceLogLine(__func__).Number(number).Finish(rc);
}
