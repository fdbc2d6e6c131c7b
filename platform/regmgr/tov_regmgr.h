// The host's stand-in for the system settings service (TovRegMgrForSDK):
// system settings read by number.
//
// The unit answers four settings from its unit.conf (defaults in brackets):
//   kTovRegKeyLanguage      `language`      [1]
//   kTovRegKeyButtonAssign  `button_assign` [0]
//   kTovRegKeyDateFormat    `date_format`   [0]
//   kTovRegKeyTimeFormat    `time_format`   [0]
// Any other number answers kTovRegErrorNotFound. The call fails on cue through
// a unit.conf line `fault.tovRegGetInt = N:CODE` or a fault arranged in code.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTovRegKeyLanguage = 0x37502;
inline constexpr uint32_t kTovRegKeyButtonAssign = 0x229142;
inline constexpr uint32_t kTovRegKeyDateFormat = 0x88776;
inline constexpr uint32_t kTovRegKeyTimeFormat = 0x668503;

// A setting number the service does not know.
inline constexpr int32_t kTovRegErrorNotFound = static_cast<int32_t>(0x800D0003);
// No place for the answer.
inline constexpr int32_t kTovRegErrorInvalidArg = static_cast<int32_t>(0x800D0001);

// Reads setting `key` into *value. On failure *value is left as it was.
[[nodiscard]] int32_t tovRegGetInt(uint32_t key, int32_t* value);

// The registry's one-word query. The unit answers its unit.conf `reg_query_a`
// [0] whatever the argument.
[[nodiscard]] int32_t tovRegQueryA(int32_t argument);
