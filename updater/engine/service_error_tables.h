// Translation of the service's 0x800F02xx codes into updater codes, one table
// for each place where a part's verify or write can fail.
//
// Each table maps (service step id, code) to a result. Within a row a listed
// code becomes the step's base plus the code's offset, and a code the row
// does not list passes unchanged. A step without rows passes every code
// unchanged: a failure that no row translates is still a failure (and an
// in-place answer still means in place), never success.
#pragma once

#include <cstdint>
#include <span>

namespace updater {

// Verify: the request finished with a non-zero result.
[[nodiscard]] int32_t TranslateVerifyResult(uint32_t step, int32_t code);
// Verify: the poll or the delay of the wait failed.
[[nodiscard]] int32_t TranslateVerifyWaitFailure(uint32_t step, int32_t code);
// Verify: the service refused to start the request.
[[nodiscard]] int32_t TranslateVerifyStartFailure(uint32_t step, int32_t code);

// Plain write: the request finished with a non-zero result.
[[nodiscard]] int32_t TranslateWriteResult(uint32_t step, int32_t code);
// Plain write: the poll or the delay of the wait failed.
[[nodiscard]] int32_t TranslateWriteWaitFailure(uint32_t step, int32_t code);
// Plain write: the service refused to start the request.
[[nodiscard]] int32_t TranslateWriteStartFailure(uint32_t step, int32_t code);

// A service buffer that could not be opened (0x800F0216, 0x800F020C and
// 0x800F0201 become 0x801804D1..0x801804D3) or closed (0x800F0216 and
// 0x800F0201 become 0x801804D5 and 0x801804D6); other codes pass unchanged.
[[nodiscard]] int32_t TranslateBufferOpenFailure(int32_t code);
[[nodiscard]] int32_t TranslateBufferCloseFailure(int32_t code);

// Whether `code` says that the service had no memory: its own 0x800F020C,
// or what one of the engine's translations makes of that code (a table's
// base plus the code's offset for some step or record type, and the named
// codes of a buffer open, the acceptance check, the firmware version and
// the update mode). Such an answer is a shortage of the moment, as the
// engine's own 0x80180001 is, not a fault of the package. No other service
// code translates to one of these: the tables' bases keep their results
// apart.
[[nodiscard]] bool IsServiceNoMemoryResult(int32_t code);

// One of the tables through which the engine turns a service code into its
// own, for a step id or a record type (the unpack tables take the type).
struct ServiceTranslation {
  int32_t (*translate)(uint32_t key, int32_t code);
  // The request whose failure it translates, with "%u" for the key: "the
  // write of step %u".
  const char* what;
};
// Every such table: the verify, plain write, unpack and raw write requests,
// each for its result, its wait and its start (and the unpack's fetch).
std::span<const ServiceTranslation> ServiceTranslations();
// The largest step id or record type any table has a row for.
inline constexpr uint32_t kLastServiceTranslationKey = 28;

// A code pair of a table row: the service code and its offset from the base.
struct CodeOffset {
  int32_t code;
  uint32_t offset;
};

// One table over a row's base: `base` is 0 for a step without rows, which
// passes every code unchanged. Listed codes become base + offset, others pass
// unchanged.
[[nodiscard]] int32_t TranslateWithRow(uint32_t base, const CodeOffset* row, uint32_t row_length,
                                       int32_t code);

}  // namespace updater
