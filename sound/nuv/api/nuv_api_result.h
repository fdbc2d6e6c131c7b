// Result codes of the library's interface (0x8042xxxx). Inside the library
// results are small negative integers (core/nuv_result.h); the interface
// turns every failure into one of these.
#pragma once

#include <cstdint>

namespace nuv {

#define NUV_API_RESULTS(X)                                                                 \
  X(kNuvOk, 0x0)                                                                           \
  /* A module failed: creation, record acquire, event, query or render. */                 \
  X(kNuvErrorModule, 0x80420000)                                                           \
  X(kNuvErrorGrain, 0x80420001)                                                            \
  X(kNuvErrorOutputMode, 0x80420003)                                                       \
  /* Missing memory, a memory size other than the measured one, a null render buffer. */   \
  X(kNuvErrorMemory, 0x80420005)                                                           \
  X(kNuvErrorVoiceIndex, 0x80420010)                                                       \
  X(kNuvErrorNoiseClock, 0x80420011)                                                       \
  X(kNuvErrorPitch, 0x80420012)                                                            \
  X(kNuvErrorEnvelopeMode, 0x80420013)                                                     \
  X(kNuvErrorDataSize, 0x80420014)                                                         \
  /* A loop flag above 1, or a PCM loop start not below the sample count. */               \
  X(kNuvErrorLoop, 0x80420015)                                                             \
  /* Key-on, key-off or pause in the wrong key state. */                                   \
  X(kNuvErrorKeyState, 0x80420016)                                                         \
  X(kNuvErrorVolume, 0x80420018)                                                           \
  /* A negative envelope rate, a sustain level outside 0 .. 0x40000000. */                 \
  X(kNuvErrorEnvelopeRate, 0x80420019)                                                     \
  X(kNuvErrorSampleCount, 0x8042001A)                                                      \
  /* Bad configuration text, an unrecognised key, voices or reverbs out of range. */       \
  X(kNuvErrorConfig, 0x8042001C)                                                           \
  X(kNuvErrorEffectType, 0x80420020)                                                       \
  X(kNuvErrorEffectFeedback, 0x80420021)                                                   \
  X(kNuvErrorEffectDelay, 0x80420022)                                                      \
  X(kNuvErrorEffectVolume, 0x80420023)                                                     \
  X(kNuvErrorEffectMode, 0x80420024)                                                       \
  X(kNuvErrorDrive, 0x80420025)                                                            \
  /* The instance is busy, or the global instance is initialising or exiting. */           \
  X(kNuvErrorBusy, 0x80420030)                                                             \
  /* A null instance, or the global instance not initialised. */                           \
  X(kNuvErrorNoInstance, 0x80420100)                                                       \
  X(kNuvErrorInitialised, 0x80420101)

#define NUV_API_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
NUV_API_RESULTS(NUV_API_RESULT_CONSTANT)
#undef NUV_API_RESULT_CONSTANT

// The constant's name ("kNuvErrorGrain"), or "unknown".
const char* NuvResultName(int32_t code);

}  // namespace nuv
