// The host's stand-in for the secure system-update service (TovMavSsUpdateMgr):
// system values, the update-mode byte, status reports, segment buffers, and
// the write, verify and unpack requests on them with their completion.
//
// How it works on the host. Every call answers from the simulated unit's
// unit.conf, read afresh on each call, and appends one line to
// <unit>/service.log when it returns. A `fault.<call name> = N:CODE` line makes
// the Nth call of that name (counted per unit) answer CODE at once, without
// touching its out arguments; several faults for one call are written
// N:CODE,N:CODE. A change of unit (platform/unit/unit.h) starts afresh: its
// buffers, requests and counters are dropped.
//
// Buffers are real memory, one allocation per open, named by a 32-bit handle
// (never 0) that goes into option records and into tovUpdateMgrClose.
//
// Requests (write, verify, unpack) are accepted at once and run on the
// service's own worker thread. A request answers "not finished" to the first
// `service_polls` polls (default 2; 0 = finished at the first poll); the poll
// after that waits for the work and answers the request's result, so the
// number of polls is the same on every run.
//   - A write first checks the segment's data as the real service does (a
//     plain part's count equals its unpacked size, a packed part inflates to
//     exactly that size) and finishes with kTovUpdateMgrErrorBadSegment,
//     storing nothing, when it is not so. Then it stores the segment (the
//     first `length` bytes of its buffer) as
//     <unit>/installed/<step id>/<target>-<part>, with target and part read
//     from the segment's descriptor and part info, through a temporary file
//     and a rename. A write that finishes with a failure stores nothing.
//   - A verify finishes with kTovUpdateMgrResultInPlace when that file equals
//     the segment byte for byte, else with 0 ("must write"). A
//     `verify.<step id> = CODE` line makes every verify of that step finish
//     with CODE instead.
//   - An unpack produces the part's data: as it stands for a plain part, or
//     inflated (zlib) when the part is packed (the descriptor's two sizes
//     differ). tovUpdateMgrSegmentOpD then copies it out.
//   - `fault.result.<write|verify|unpack> = N:CODE` makes the Nth accepted
//     request of that kind finish with CODE.
//
// Log lines read "<call> <arg> <arg> ... -> <result>": numbers as 0x hex,
// texts in double quotes with C escapes (or null), option and value records
// as {w0,w1,...} in hex words, buffers as len=0x.. (never their bytes), out
// arguments as the value they carry on return.
#pragma once

#include <cstdint>

// Result codes of the service. Request results are codes too (0 = success).
#define TOV_UPDATE_MGR_RESULTS(X)                                                           \
  X(kTovUpdateMgrOk, 0x0)                                                                   \
  /* A file of the unit could not be written (a write request, the mode byte). */          \
  X(kTovUpdateMgrErrorIo, 0x800F0205)                                                       \
  /* A buffer could not be allocated. */                                                    \
  X(kTovUpdateMgrErrorNoMemory, 0x800F020C)                                                 \
  /* The unpack request has not finished yet. */                                            \
  X(kTovUpdateMgrErrorBusy, 0x800F0210)                                                     \
  /* A null or malformed argument, an unknown handle, request or value number,              \
     or a result larger than the caller's capacity. */                                      \
  X(kTovUpdateMgrErrorInvalid, 0x800F0216)                                                  \
  /* A request result: the segment's records or data lie outside it, a plain part's         \
     data count differs from its unpacked size, or its packed data does not inflate         \
     completely to the unpacked size (a write stores nothing then). */                      \
  X(kTovUpdateMgrErrorBadSegment, 0x800F0227)                                               \
  /* CheckA (8, 0) while the unit is in release check mode. */                              \
  X(kTovUpdateMgrErrorReleaseCheck, 0x800F0233)                                             \
  /* A verify result: the segment is installed already. */                                  \
  X(kTovUpdateMgrResultInPlace, 0x800F0236)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_UPDATE_MGR_RESULTS(X)
#undef X

// The option record: eleven 32-bit words, zero-filled, word 0 = 44.
inline constexpr uint32_t kTovUpdateMgrOptionsSize = 44;
struct TovUpdateMgrOptions {
  uint32_t w[11];
};
static_assert(sizeof(TovUpdateMgrOptions) == kTovUpdateMgrOptionsSize);

// The value record of tovUpdateMgrGetValue: the service writes the value into
// w[1] and leaves w[0] as the caller set it.
struct TovUpdateMgrValueRecord {
  uint32_t w[2];
};

// System value numbers.
inline constexpr uint32_t kTovUpdateMgrValueFirmwareVersion = 1;     // firmware_version
inline constexpr uint32_t kTovUpdateMgrValueScVersion = 8;           // sc_version
inline constexpr uint32_t kTovUpdateMgrValueMfgImageVersion = 23;    // mfg_image_version

// Request kinds of tovUpdateMgrPollStatus.
inline constexpr uint32_t kTovUpdateMgrRequestWrite = 1;
inline constexpr uint32_t kTovUpdateMgrRequestVerify = 2;
inline constexpr uint32_t kTovUpdateMgrRequestUnpack = 3;

// Request states (out word 3 of tovUpdateMgrPollStatus).
inline constexpr uint32_t kTovUpdateMgrStateRunning = 2;
inline constexpr uint32_t kTovUpdateMgrStateFinished = 5;

// Notification codes of tovUpdateMgrCheckA.
inline constexpr uint32_t kTovUpdateMgrNotifyFinish0 = 0;
inline constexpr uint32_t kTovUpdateMgrNotifyFinish1 = 1;
inline constexpr uint32_t kTovUpdateMgrNotifyPowerLock = 2;
inline constexpr uint32_t kTovUpdateMgrNotifyPowerUnlock = 3;
inline constexpr uint32_t kTovUpdateMgrNotifyReleaseCheck = 8;

// The largest buffer the service hands out (1 GiB); above it Open answers
// kTovUpdateMgrErrorNoMemory.
inline constexpr uint32_t kTovUpdateMgrMaxBufferLength = 0x40000000;

// ---- System values and the update mode -----------------------------------

// Writes system value `number` (1, 8 or 23) into value->w[1]. Another number
// or a null record: kTovUpdateMgrErrorInvalid.
[[nodiscard]] int32_t tovUpdateMgrGetValue(uint32_t number, TovUpdateMgrValueRecord* value);

// Writes the update-mode byte (unit.conf update_mode) into the low 8 bits of
// *out, the other bits zero.
[[nodiscard]] int32_t tovUpdateMgrGetUpdateMode(uint32_t* out);

// Stores the mode byte: unit.conf gets `update_mode = 0xNN` in place of its old
// line, the rest of the file unchanged. A value above 0xFF:
// kTovUpdateMgrErrorInvalid; a file that cannot be written: kTovUpdateMgrErrorIo.
[[nodiscard]] int32_t tovUpdateMgrSetUpdateMode(uint32_t mode);

// A notification: 0 and 1 end the engine, 2 takes and 3 releases the power
// lock, 8 asks for release check mode and answers
// kTovUpdateMgrErrorReleaseCheck while unit.conf release_check is 1. Every
// other code answers 0.
[[nodiscard]] int32_t tovUpdateMgrCheckA(uint32_t code, uint32_t value);

// Accepts the package at `path` for this unit (answers 0). Null:
// kTovUpdateMgrErrorInvalid.
[[nodiscard]] int32_t tovUpdateMgrQueryH(const char* path);

// ---- Reports ----------------------------------------------------------------
// Each answers 0; a text is read up to its length or its NUL, whichever comes
// first. A null text with a non-zero length: kTovUpdateMgrErrorInvalid.

[[nodiscard]] int32_t tovUpdateMgrReportStatus(uint32_t phase, uint32_t weight, const char* text,
                                               uint32_t text_length);
[[nodiscard]] int32_t tovUpdateMgrReportProgress(uint32_t phase, uint32_t percent);
[[nodiscard]] int32_t tovUpdateMgrReportError(int32_t code, const char* text,
                                              uint32_t text_length);
[[nodiscard]] int32_t tovUpdateMgrReportTextA(const char* name, uint32_t name_length,
                                              uint32_t number);
[[nodiscard]] int32_t tovUpdateMgrReportTextB(const char* name, uint32_t name_length,
                                              const char* text, uint32_t text_length);

// ---- Buffers ----------------------------------------------------------------

// Allocates a zero-filled buffer of `length` bytes (1 .. kTovUpdateMgrMaxBufferLength)
// and answers its handle and address; the caller copies the segment's bytes
// to the address. The buffer stays valid until tovUpdateMgrClose (or a change
// of unit). Length 0 or a null out argument: kTovUpdateMgrErrorInvalid; no
// memory: kTovUpdateMgrErrorNoMemory. On failure *out_handle is 0 and
// *out_address null. Logged as "tovUpdateMgrOpen len=0x.. <handle> -> ..".
[[nodiscard]] int32_t tovUpdateMgrOpen(uint32_t length, uint32_t* out_handle, void** out_address);

// Frees the buffer. Handle 0 (a failed open) answers 0; an unknown handle
// kTovUpdateMgrErrorInvalid. A request still running on the buffer keeps its
// bytes until it finishes.
[[nodiscard]] int32_t tovUpdateMgrClose(uint32_t handle);

// ---- Requests ---------------------------------------------------------------
// OpA (write), OpB (verify), OpC (unpack): (step id, option record, out
// request id, 44). Record words: 0 = 44, 1 = the step id (equal to the
// argument), 2 = the buffer handle, 3 = the segment length (1 .. the buffer's
// length), 4 = the mode word (5, or 9 on the alternative path; logged, not
// checked). Answers 0 and a request id >= 0 once accepted; a malformed record
// or unknown handle gives kTovUpdateMgrErrorInvalid and *out_request_id = -1.

[[nodiscard]] int32_t tovUpdateMgrSegmentOpA(uint32_t step_id, const TovUpdateMgrOptions* options,
                                             int32_t* out_request_id, uint32_t options_size);
[[nodiscard]] int32_t tovUpdateMgrSegmentOpB(uint32_t step_id, const TovUpdateMgrOptions* options,
                                             int32_t* out_request_id, uint32_t options_size);
[[nodiscard]] int32_t tovUpdateMgrSegmentOpC(uint32_t step_id, const TovUpdateMgrOptions* options,
                                             int32_t* out_request_id, uint32_t options_size);

// Polls request `request_id` of `kind` (1 write, 2 verify, 3 unpack). The
// record has word 0 = 44 and words 7-10 zero (they carry nothing on the host);
// the four out words arrive in `out_words`: [0] = the request id, [1] = the
// request's own result (0 until finished), [2] = the state
// (kTovUpdateMgrStateRunning, or kTovUpdateMgrStateFinished), [3] = 0.
// Answers 0 while polling works; an unknown request, a kind that is not the
// request's, or a malformed argument: kTovUpdateMgrErrorInvalid.
[[nodiscard]] int32_t tovUpdateMgrPollStatus(uint32_t kind, int32_t request_id,
                                             const TovUpdateMgrOptions* options,
                                             uint32_t out_words[4]);

// Fetches the result of a finished unpack request: (3, request id, option
// record, 44, destination). Record words: 0 = 44, 1 = the step id (equal to
// the argument), 5 = the part's second size (logged), 6 = the capacity of
// `destination` in bytes; word 2 (the result area) carries nothing on the
// host: the service reads its result area (offset X at byte 16, count at
// X + 0x58, data at X + 128) itself and copies the data to `destination`.
// A count above the capacity: kTovUpdateMgrErrorInvalid, nothing copied (a
// later fetch with room still works). Once the data is copied the request's
// result is released, and a second fetch answers kTovUpdateMgrErrorInvalid.
// Not finished yet: kTovUpdateMgrErrorBusy; an unpack that finished with a
// failure answers that failure.
[[nodiscard]] int32_t tovUpdateMgrSegmentOpD(uint32_t step_id, int32_t request_id,
                                             const TovUpdateMgrOptions* options,
                                             uint32_t options_size, void* destination);
