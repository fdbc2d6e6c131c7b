// The reporter's default service operations: the secure update service's own
// report calls.
#include "platform/update_mgr/tov_update_mgr.h"
#include "updater/reporter.h"

namespace updater {
namespace {

uint32_t Length(int32_t length) { return length < 0 ? 0 : static_cast<uint32_t>(length); }

[[nodiscard]] int32_t Status(uint32_t phase, uint32_t weight, const char* text, int32_t length) {
  return tovUpdateMgrReportStatus(phase, weight, text, Length(length));
}
[[nodiscard]] int32_t Progress(uint32_t phase, int32_t percent) {
  return tovUpdateMgrReportProgress(phase, static_cast<uint32_t>(percent));
}
[[nodiscard]] int32_t Outcome(int32_t code, const char* text, int32_t length) {
  return tovUpdateMgrReportError(code, text, Length(length));
}
[[nodiscard]] int32_t NumberValue(const char* name, int32_t name_length, uint32_t value) {
  return tovUpdateMgrReportTextA(name, Length(name_length), value);
}
[[nodiscard]] int32_t TextValue(const char* name, int32_t name_length, const char* text,
                                int32_t length) {
  return tovUpdateMgrReportTextB(name, Length(name_length), text, Length(length));
}

}  // namespace

const ServiceReportOps& DefaultServiceReportOps() {
  static const ServiceReportOps ops{Status, Progress, Outcome, NumberValue, TextValue};
  return ops;
}

}  // namespace updater
