// The host's stand-in for the system-shell bridge (TovKisBridge): hardware
// information, the bridge's mode word, system parameters, state codes, the
// partition hand-off query and the index-file key.
//
// Every call answers from the simulated unit's unit.conf (read afresh on each
// call), is logged as one line in <unit>/service.log when it returns, and can
// be made to fail by a `fault.<call name> = N:CODE` line: the Nth call of that
// name (counted per unit) answers CODE at once, without touching its out
// arguments. Several faults for one call are written N:CODE,N:CODE.
//
// Log lines read "<call> <arg> <arg> ... -> <result>": numbers as 0x hex,
// texts in double quotes with C escapes (or null), records as {..} in hex
// words, out arguments as the value they carry on return. Keys are never
// logged: a key record shows only as len=0x20.
#pragma once

#include <cstdint>

// Result codes of the bridge.
#define TOV_KIS_BRIDGE_RESULTS(X)                                                           \
  X(kTovKisBridgeOk, 0x0)                                                                   \
  /* A null or malformed argument, an unknown command, or an unreadable seed. */            \
  X(kTovKisBridgeErrorInvalid, 0x80010016)                                                  \
  /* Counts as success for state codes: the state was already set. */                       \
  X(kTovKisBridgeStateAlreadySet, 0x80010002)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_KIS_BRIDGE_RESULTS(X)
#undef X

// The hardware information record (32 bytes). The revision checks read the
// 16-bit fields at bytes 2 and 4, the device kind the 32-bit word at byte 4,
// whose low half is the byte-4 field.
struct TovKisBridgeHardwareInfo {
  uint16_t reserved0;
  uint16_t model;    // byte 2: unit.conf hw_model
  uint32_t device;   // byte 4: unit.conf hw_device
  uint32_t reserved[6];
};
static_assert(sizeof(TovKisBridgeHardwareInfo) == 32);

// The record of tovKisBridgeQueryB: three values and the size of the text
// including its NUL (0 for no text).
struct TovKisBridgeQueryRecord {
  uint32_t values[3];
  uint32_t text_size;
};
static_assert(sizeof(TovKisBridgeQueryRecord) == 16);

// The input and output records of tovKisBridgeQueryC: a size word (32) and
// 32 bytes.
struct TovKisBridgeKeyRecord {
  uint32_t size;
  uint8_t bytes[32];
};
static_assert(sizeof(TovKisBridgeKeyRecord) == 36);

// Fills the record (hw_model, hw_device; the rest zero). Null:
// kTovKisBridgeErrorInvalid. Logged as the record's eight words.
[[nodiscard]] int32_t tovKisBridgeGetHardwareInfo(TovKisBridgeHardwareInfo* out);

// Answers the mode word (unit.conf bridge_mode): 1 selects the alternative
// update path. A fault answers its code instead.
[[nodiscard]] int32_t tovKisBridgeGetMode();

// Sets system parameter `number` to `record` (record_size bytes); *size_word
// holds the size too. Answers 0; the record is logged as {..} in hex bytes
// (len=0x.. when above 64 bytes). A null record with a non-zero size, or a
// null size word: kTovKisBridgeErrorInvalid.
[[nodiscard]] int32_t tovKisBridgeSetSystemParam(uint32_t number, const void* record,
                                                 uint32_t record_size, const uint32_t* size_word);

// Sends a state code with three further values (the callers pass 1, 0, 0).
// Answers 0.
[[nodiscard]] int32_t tovKisBridgeSetStateCode(uint32_t code, uint32_t value1, uint32_t value2,
                                               uint32_t value3);

// The partition hand-off query: a code, an optional text (null for none), a
// value and an optional record (null reads as all zeros). When the record is
// given and its text size is non-zero, at most that many bytes of the text
// are read. Answers 0.
[[nodiscard]] int32_t tovKisBridgeQueryB(uint32_t code, const char* text, uint32_t value,
                                         const TovKisBridgeQueryRecord* record);

// Derives the index-file key: command 1, the 16-byte chaining value and the
// input record {32, key block} give, in the output record {32, key},
// SHA-256(index_key_seed bytes, chaining value, key block). index_key_seed is
// an even number of hex digits in unit.conf (empty or absent: no bytes).
// Another command, a size word other than 32, a null argument or a malformed
// seed: kTovKisBridgeErrorInvalid, and the output is left as it was.
[[nodiscard]] int32_t tovKisBridgeQueryC(uint32_t command, const uint8_t chaining_value[16],
                                         const TovKisBridgeKeyRecord* input,
                                         TovKisBridgeKeyRecord* output);
