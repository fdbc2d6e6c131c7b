// The in-process input-method service "TovImeService": the keyboard's side
// of the IME client's connection, reached only through the TovWopc client
// (tov_wopc.h).
//
// How it answers:
//   - the connection block must hold the name, the words 1, 3840, 3840, 1,
//     3840, 3840, 1, 0 at bytes 20-51, four zero slots and 2 at byte 180;
//     anything else is refused with kTovWopcErrorBadParams at create;
//   - connect takes the 4-byte payload 1 (kTovWopcErrorRefused otherwise),
//     opens the session and reads unit.conf: `ime_polls` (default 1) is the
//     fetch of a receive that answers it, `ime_panel = X,Y,W,H` (default
//     0,304,960,240) the keyboard panel; input-method events that came due
//     before the session opened are dropped, as no keyboard was shown;
//   - method 2 (24-byte payload) closes the session; method 3 (24 bytes)
//     takes new parameters; method 5 (40 bytes) takes the state block; each
//     answers result word 0. Method 4 (24 bytes) only runs asynchronously:
//     the receive of events. One receive at a time;
//   - event 0 (the panel opened) goes out first after connect and after
//     every method 3; then the `ime` lines of the input script in their
//     order, each at the first answering fetch at or after its time on the
//     platform clock; at most 10 records of 188 bytes an answer, the rest
//     in later ones; a receive after the close answers no records.
// Every operation's payload is recorded (wopc_testing.h).
#pragma once

#include <cstdint>

namespace platform {

inline constexpr const char* kImeServiceName = "TovImeService";
inline constexpr uint32_t kImeServiceRecordSize = 188;
inline constexpr uint32_t kImeServiceRecordsPerAnswer = 10;
inline constexpr uint32_t kImeServiceMethodClose = 2;
inline constexpr uint32_t kImeServiceMethodUpdate = 3;
inline constexpr uint32_t kImeServiceMethodReceive = 4;
inline constexpr uint32_t kImeServiceMethodState = 5;

}  // namespace platform
