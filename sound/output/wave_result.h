// Result codes of the sound output's wave layer (0x8044xxxx). Library codes
// (0x8042xxxx) and platform codes pass through the wave layer unchanged.
#pragma once

#include <cstdint>

namespace sound {

#define SOUND_WAVE_RESULTS(X)                                              \
  X(kWaveOk, 0x0)                                                          \
  /* The wave layer is not closed, or the port did not open. */            \
  X(kWaveErrorOpen, 0x80440001)                                            \
  /* The wave layer is not open. */                                        \
  X(kWaveErrorClose, 0x80440002)                                           \
  /* Not open, or the mixing thread could not be created or started. */    \
  X(kWaveErrorThread, 0x80440003)                                          \
  /* The mixing thread is not running. */                                  \
  X(kWaveErrorNotRunning, 0x80440004)                                      \
  /* The kernel had no room for another thread (its 0x80028023). */        \
  X(kWaveErrorNoThread, 0x80440012)

#define SOUND_WAVE_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
SOUND_WAVE_RESULTS(SOUND_WAVE_RESULT_CONSTANT)
#undef SOUND_WAVE_RESULT_CONSTANT

// The constant's name ("kWaveErrorOpen"), or "unknown".
const char* WaveResultName(int32_t code);

}  // namespace sound
