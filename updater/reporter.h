// The progress and log reporter: the one funnel through which the shell
// announces a phase start (with a weight), a phase end or progress (with a
// percentage), an error or the final outcome (with a result code), and named
// values about the package.
//
// Every report goes to the debug print, to the three callbacks the current
// view registered, and, where the service offers the operation, to the
// secure update service. Nothing here is locked: reports come from one
// thread at a time.
#pragma once

#include <cstdint>

namespace updater {

// Bit 31 marks the starts of verify phase 2 and the firmware phase.
inline constexpr uint32_t kPhaseInitialize = 3;
inline constexpr uint32_t kPhaseVerify1 = 4;
inline constexpr uint32_t kPhaseVerify2 = 5;
inline constexpr uint32_t kPhaseFirmware = 6;
inline constexpr uint32_t kPhaseStartFlag = 0x80000000u;

using PhaseStartCallback = int32_t (*)(uint32_t phase, uint32_t sub_phase, const char* text);
using PhaseEndCallback = int32_t (*)(uint32_t phase, uint32_t sub_phase, int32_t percent);
using ErrorCallback = int32_t (*)(int32_t code, const char* text);

// The service's five report operations; a null entry is an operation the
// service does not offer.
struct ServiceReportOps {
  int32_t (*status)(uint32_t phase, uint32_t weight, const char* text, int32_t length);
  int32_t (*progress)(uint32_t phase, int32_t percent);
  int32_t (*outcome)(int32_t code, const char* text, int32_t length);
  int32_t (*number_value)(const char* name, int32_t name_length, uint32_t value);
  int32_t (*text_value)(const char* name, int32_t name_length, const char* text, int32_t length);
};

// Text lengths: negative means "measure the text". An end report prints its
// text but forwards none (the service's progress operation takes no text),
// so its length is never read.
void ReportPhaseStart(uint32_t phase, uint32_t sub_phase, uint32_t weight, const char* text,
                      int32_t length);
void ReportPhaseEnd(uint32_t phase, uint32_t sub_phase, int32_t percent, const char* text,
                    int32_t length);
void ReportResult(int32_t code, const char* text, int32_t length);
[[nodiscard]] int32_t SetNumberValue(const char* name, int32_t name_length, uint32_t value);
[[nodiscard]] int32_t SetTextValue(const char* name, int32_t name_length, const char* text,
                                   int32_t length);
void SetReportCallbacks(PhaseStartCallback start, PhaseEndCallback end, ErrorCallback error);

// The 64-byte buffer the main function lends while it publishes values:
// names are copied into it (63 characters at most) before they are sent.
inline constexpr int32_t kValueNameBufferSize = 64;
void SetValueNameBuffer(char* buffer);

// The service operations the reporter forwards to (the platform's, by
// default); tests replace them. Also resets the per-run state.
void SetServiceReportOps(const ServiceReportOps& ops);
const ServiceReportOps& DefaultServiceReportOps();
void ResetReporterForTesting();

}  // namespace updater
