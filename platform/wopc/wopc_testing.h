// Test controls and records of the message service and its input-method
// service (tov_wopc.h, ime_service.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One client operation that reached the service.
struct WopcCallRecord {
  std::string op;  // "create", "connect", "invoke", "invoke_async", "fetch", "disconnect", "destroy"
  uint32_t method = 0;            // invoke and invoke_async
  std::vector<uint8_t> payload;   // the connect payload or the method's input
  int32_t result = 0;             // what the operation answered
};

// Every operation since the last reset, in order.
std::vector<WopcCallRecord> WopcCallsForTesting();
// The payloads of one method's invocations (at once or started), in order.
std::vector<std::vector<uint8_t>> WopcMethodPayloadsForTesting(uint32_t method);

// Back to a fresh process: no session, no records, no arranged answers, the
// default work size; the unit's arranged wopc faults are cleared too.
void ResetWopcForTesting();

// What tovWopcGetClientWorkSize answers (0: the client's real size).
void SetWopcClientWorkSizeForTesting(int32_t size);

// While set, every fetch of a receive answers kTovWopcErrorNotFinished.
void StallImeReceivesForTesting(bool stall);

// The next answering fetch of a receive answers exactly this: the result
// word and the record bytes (cut to the fetch's buffer), in place of the
// service's own events. Several queue up.
void QueueImeAnswerForTesting(int32_t result_word, std::vector<uint8_t> records);

// Whether the service's session is open (connected and not closed), and
// whether a receive is outstanding.
bool ImeSessionOpenForTesting();
bool ImeReceivePendingForTesting();

}  // namespace platform
