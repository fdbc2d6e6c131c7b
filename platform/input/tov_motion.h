// The host's stand-in for the motion sensor library (TovMotion).
//
// The sensor's state comes from the input feed (platform/input/input_feed.h):
// an acceleration vector (in g), an angular velocity (radians per second) and
// an orientation quaternion, with a flag byte. A query answers the state in
// force at that moment; the orientation matrix is the rotation matrix of the
// quaternion, row by row.
//
// Any of these calls fails on cue through the unit: a unit.conf line
// `fault.<call name> = N:CODE`, or a fault arranged in code
// (platform/unit/unit_calls.h).
#pragma once

#include <cstdint>

#define TOV_MOTION_RESULTS(X)        \
  X(kTovMotionOk, 0x0)               \
  /* A null record or vector. */     \
  X(kTovMotionErrorInvalidArg, 0x80360001)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_MOTION_RESULTS(X)
#undef X

// One sensor sample (248 bytes). Words 7 to 9 and the bytes after the matrix
// other than `flag` are reserved.
struct TovMotionSample {
  uint32_t time_stamp;      // word 0: low 32 bits of the process clock, microseconds
  float acceleration[3];    // words 1-3
  float angular_velocity[3];  // words 4-6
  uint32_t reserved0[3];    // words 7-9
  float orientation[4];     // words 10-13: quaternion x, y, z, w
  float matrix[16];         // words 14-29
  uint8_t reserved1[125];   // bytes 120-244
  uint8_t flag;             // byte 245
  uint8_t reserved2[2];
};
static_assert(sizeof(TovMotionSample) == 248);

// Start and stop sampling; A and B differ only in the caller's privilege on
// the console. The sensor answers queries in either state.
[[nodiscard]] int32_t tovMotionStartSamplingA();
[[nodiscard]] int32_t tovMotionStartSamplingB();
[[nodiscard]] int32_t tovMotionStopSamplingA();
[[nodiscard]] int32_t tovMotionStopSamplingB();

// The current sample; B and C differ only in privilege.
[[nodiscard]] int32_t tovMotionQueryB(TovMotionSample* sample);
[[nodiscard]] int32_t tovMotionQueryC(TovMotionSample* sample);

// The basic orientation filter: the unit's resting direction, one of the six
// axis directions (+-x, +-y, +-z), from an acceleration vector. The direction
// changes from `previous` to the axis the acceleration points along only when
// the angle between them is below that axis's threshold in degrees
// (thresholds[0] x, [1] y, [2] z); a zero vector keeps `previous`. Writes
// result and answers 0.
[[nodiscard]] int32_t tovMotionQueryA(const float thresholds[3], const float acceleration[3],
                                      float result[3], const float previous[3]);
