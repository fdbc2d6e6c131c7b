#include "updater/reporter.h"

#include <cstring>

#include "platform/kernel/tov_kernel.h"
#include "platform/processmgr/tov_processmgr.h"

namespace updater {
namespace {

int32_t IgnoreStart(uint32_t, uint32_t, const char*) { return 0; }
int32_t IgnoreEnd(uint32_t, uint32_t, int32_t) { return 0; }
int32_t IgnoreError(int32_t, const char*) { return 0; }

struct ReporterState {
  PhaseStartCallback on_start = IgnoreStart;
  PhaseEndCallback on_end = IgnoreEnd;
  ErrorCallback on_error = IgnoreError;
  int32_t last_progress = 0;
  bool outcome_sent = false;
  ServiceReportOps service = DefaultServiceReportOps();
  char* value_name_buffer = nullptr;
};

ReporterState& State() {
  static ReporterState state;
  return state;
}

int32_t Measure(const char* text, int32_t length) {
  return length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
}

// The name that is forwarded: a bounded copy in the lent buffer when there is
// one. The length goes with it, clipped like the copy, so the service never
// reads past what was copied.
const char* ForwardedName(const char* name, int32_t* length) {
  char* buffer = State().value_name_buffer;
  if (buffer == nullptr) return name;
  size_t n = std::strlen(name);
  if (n > kValueNameBufferSize - 1) n = kValueNameBufferSize - 1;
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  if (*length < 0 || *length > static_cast<int32_t>(n)) *length = static_cast<int32_t>(n);
  return buffer;
}

}  // namespace

void ReportPhaseStart(uint32_t phase, uint32_t sub_phase, uint32_t weight, const char* text,
                      int32_t length) {
  ReporterState& s = State();
  tovKernelPrintf("[INFO]%s\n", text);
  (void)tovProcessKeepAwake(0);  // a refused tick is no failure of the update
  s.on_start(phase, sub_phase, text);
  s.last_progress = 0;
  if (s.service.status != nullptr) s.service.status(phase, weight, text, Measure(text, length));
}

void ReportPhaseEnd(uint32_t phase, uint32_t sub_phase, int32_t percent, const char* text,
                    int32_t length) {
  ReporterState& s = State();
  if (text != nullptr) {
    tovKernelPrintf("[INFO]%s\n", text);
  } else {
    tovKernelPrintf(".");  // periodic engine progress makes a row of dots
  }
  (void)tovProcessKeepAwake(0);  // a refused tick is no failure of the update
  s.on_end(phase, sub_phase, percent);
  if (s.service.progress != nullptr && s.last_progress < percent) {
    s.last_progress = percent;
    s.service.progress(phase, percent);
  }
}

void ReportResult(int32_t code, const char* text, int32_t length) {
  ReporterState& s = State();
  if (code != 0) {
    tovKernelPrintf("[ERROR]%s: %08x\n", text, static_cast<uint32_t>(code));
    s.on_error(code, text);
  } else {
    tovKernelPrintf("[INFO]%s\n", text);
  }
  (void)tovProcessKeepAwake(0);  // a refused tick is no failure of the update
  if (s.service.outcome == nullptr) {
    s.outcome_sent = true;
    return;
  }
  // The first outcome of the run wins, an error or the success line alike.
  if (!s.outcome_sent) {
    s.service.outcome(code, text, Measure(text, length));
    s.outcome_sent = true;
  }
}

int32_t SetNumberValue(const char* name, int32_t name_length, uint32_t value) {
  ReporterState& s = State();
  if (s.service.number_value == nullptr) return 0;
  const char* forwarded = ForwardedName(name, &name_length);
  return s.service.number_value(forwarded, name_length, value);
}

int32_t SetTextValue(const char* name, int32_t name_length, const char* text, int32_t length) {
  ReporterState& s = State();
  if (s.service.text_value == nullptr) return 0;
  const char* forwarded = ForwardedName(name, &name_length);
  return s.service.text_value(forwarded, name_length, text, length);
}

void SetReportCallbacks(PhaseStartCallback start, PhaseEndCallback end, ErrorCallback error) {
  ReporterState& s = State();
  s.on_start = start != nullptr ? start : IgnoreStart;
  s.on_end = end != nullptr ? end : IgnoreEnd;
  s.on_error = error != nullptr ? error : IgnoreError;
}

void SetValueNameBuffer(char* buffer) { State().value_name_buffer = buffer; }

void SetServiceReportOps(const ServiceReportOps& ops) {
  State().service = ops;
  State().last_progress = 0;
  State().outcome_sent = false;
}

void ResetReporterForTesting() {
  State() = ReporterState();
}

}  // namespace updater
