// The host's stand-in for the pad library (TovCtrl).
//
// The pad's state comes from the input feed (platform/input/input_feed.h): an
// input script, or a live source such as a window's keyboard. A read answers
// the state in force at the moment of the read, stamped with that moment.
//
// Any of these calls fails on cue through the unit: a unit.conf line
// `fault.<call name> = N:CODE`, or a fault arranged in code
// (platform/unit/unit_calls.h).
#pragma once

#include <cstdint>

#define TOV_CTRL_RESULTS(X)                                  \
  X(kTovCtrlOk, 0x0)                                         \
  /* A null sample buffer, a count below 1 or a bad mode. */ \
  X(kTovCtrlErrorInvalidArg, 0x80340001)                     \
  /* A port other than 0: the unit has one built-in pad. */  \
  X(kTovCtrlErrorNoDevice, 0x80340002)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_CTRL_RESULTS(X)
#undef X

// The platform's button bits.
inline constexpr uint32_t kTovCtrlSelect = 0x1;
inline constexpr uint32_t kTovCtrlStart = 0x8;
inline constexpr uint32_t kTovCtrlUp = 0x10;
inline constexpr uint32_t kTovCtrlRight = 0x20;
inline constexpr uint32_t kTovCtrlDown = 0x40;
inline constexpr uint32_t kTovCtrlLeft = 0x80;
inline constexpr uint32_t kTovCtrlL = 0x100;
inline constexpr uint32_t kTovCtrlR = 0x200;
inline constexpr uint32_t kTovCtrlFace3 = 0x1000;
inline constexpr uint32_t kTovCtrlFace1 = 0x2000;
inline constexpr uint32_t kTovCtrlFace2 = 0x4000;
inline constexpr uint32_t kTovCtrlFace4 = 0x8000;
inline constexpr uint32_t kTovCtrlHome = 0x10000;
inline constexpr uint32_t kTovCtrlVolumeUp = 0x100000;
inline constexpr uint32_t kTovCtrlVolumeDown = 0x200000;

// Sampling modes: 0 buttons only (the sticks read as centred), 1 buttons and
// sticks.
inline constexpr int32_t kTovCtrlModeDigital = 0;
inline constexpr int32_t kTovCtrlModeAnalog = 1;

// One sample (32 bytes).
struct TovCtrlSample {
  uint64_t time_stamp;  // microseconds on the process clock
  uint32_t buttons;     // platform button bits
  uint8_t lx, ly, rx, ry;  // sticks, 0..255, 128 centred
  uint8_t reserved[16];
};
static_assert(sizeof(TovCtrlSample) == 32);

// Both answer 0 and set the sampling mode; the two differ only in the
// caller's privilege on the console.
[[nodiscard]] int32_t tovCtrlSetSamplingModeA(int32_t mode);
[[nodiscard]] int32_t tovCtrlSetSamplingModeB(int32_t mode);

// Read the current state of `port` into samples[0]: answer the number of
// samples written (1), or a negative code.
[[nodiscard]] int32_t tovCtrlReadSamplesExtA(int32_t port, TovCtrlSample* samples, int32_t count);
[[nodiscard]] int32_t tovCtrlReadSamplesExtB(int32_t port, TovCtrlSample* samples, int32_t count);
