// The motion sensor stand-in: answers the feed's sensor state, and the basic
// orientation filter.
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_internal.h"
#include "platform/input/input_testing.h"
#include "platform/input/tov_motion.h"
#include "platform/unit/unit_calls.h"

namespace platform {
namespace {

// Taken by the start and stop calls, the reset and the test accessor. Queries neither take it nor
// look at g_sampling, so they answer the feed's state even while sampling is stopped.
std::mutex g_motion_guard;
bool g_sampling = false;  // guarded by g_motion_guard

// An arranged fault returns before the flag is touched, so a failed call leaves sampling as it
// was. The A and B entry points share this one flag without counting: either stop ends what either
// start began.
int32_t SetSampling(UnitCall call, bool on) {
  if (const std::optional<int32_t> fault = UnitCallFault(call)) return *fault;
  std::lock_guard<std::mutex> lock(g_motion_guard);
  g_sampling = on;
  return kTovMotionOk;
}

// The rotation matrix of a quaternion (normalised first), row by row, for
// row vectors: p' = p x M.
void QuaternionMatrix(const float q_in[4], float m[16]) {
  float x = q_in[0], y = q_in[1], z = q_in[2], w = q_in[3];
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  // A zero or NaN length fails this test and yields the identity rotation instead of dividing.
  if (length > 0.0f) {
    x /= length;
    y /= length;
    z /= length;
    w /= length;
  } else {
    x = y = z = 0.0f;
    w = 1.0f;
  }
  // A quarter turn about z, (0, 0, 0.7071, 0.7071), gives first row 0, 1, 0, so the row vector (1,
  // 0, 0) maps to (0, 1, 0).
  const float rows[16] = {
      1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),     0,
      2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),     0,
      2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y), 0,
      0,                       0,                       0,                       1};
  std::memcpy(m, rows, sizeof(rows));
}

int32_t Query(UnitCall call, TovMotionSample* sample) {
  // Runs ahead of the fault and null checks, so even a failing query pumps input.
  PumpInput();
  if (const std::optional<int32_t> fault = UnitCallFault(call)) return *fault;
  if (sample == nullptr) {
    InputLog("%s: null sample", UnitCallName(call));
    return kTovMotionErrorInvalidArg;
  }
  const uint64_t now = Clock::NowUs();
  const MotionInput motion = InputFeed::Get().MotionAt(now);
  std::memset(sample, 0, sizeof(*sample));
  // Keeps the low 32 bits of the microsecond clock, so the stamp wraps about every 71.6 minutes.
  sample->time_stamp = static_cast<uint32_t>(now);
  std::memcpy(sample->acceleration, motion.acceleration, sizeof(sample->acceleration));
  std::memcpy(sample->angular_velocity, motion.angular_velocity,
              sizeof(sample->angular_velocity));
  // Copied as the feed gives it; only the matrix is built from the normalised quaternion.
  std::memcpy(sample->orientation, motion.orientation, sizeof(sample->orientation));
  QuaternionMatrix(motion.orientation, sample->matrix);
  sample->flag = motion.flag;
  return kTovMotionOk;
}

}  // namespace

void ResetMotionState() {
  std::lock_guard<std::mutex> lock(g_motion_guard);
  g_sampling = false;
}

bool MotionSamplingForTesting() {
  std::lock_guard<std::mutex> lock(g_motion_guard);
  return g_sampling;
}

}  // namespace platform

using platform::UnitCall;
using platform::UnitCallFault;

int32_t tovMotionStartSamplingA() {
  return platform::SetSampling(UnitCall::tovMotionStartSamplingA, true);
}
int32_t tovMotionStartSamplingB() {
  return platform::SetSampling(UnitCall::tovMotionStartSamplingB, true);
}
int32_t tovMotionStopSamplingA() {
  return platform::SetSampling(UnitCall::tovMotionStopSamplingA, false);
}
int32_t tovMotionStopSamplingB() {
  return platform::SetSampling(UnitCall::tovMotionStopSamplingB, false);
}

int32_t tovMotionQueryB(TovMotionSample* sample) {
  return platform::Query(UnitCall::tovMotionQueryB, sample);
}
int32_t tovMotionQueryC(TovMotionSample* sample) {
  return platform::Query(UnitCall::tovMotionQueryC, sample);
}

// Snaps the acceleration to its dominant axis when it lies within that axis's threshold, in
// degrees; otherwise answers previous. For (0.1, -0.9, 0) the angle to y is about 6.3, so a y
// threshold of 10 gives (0, -1, 0) and one of 5 keeps previous.
int32_t tovMotionQueryA(const float thresholds[3], const float acceleration[3], float result[3],
                        const float previous[3]) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovMotionQueryA)) return *fault;
  if (thresholds == nullptr || acceleration == nullptr || result == nullptr ||
      previous == nullptr) {
    platform::InputLog("%s: null vector", __func__);
    return kTovMotionErrorInvalidArg;
  }
  // Working in a local copy lets result be the same array as previous or acceleration.
  float out[3] = {previous[0], previous[1], previous[2]};
  const float length = std::sqrt(acceleration[0] * acceleration[0] +
                                 acceleration[1] * acceleration[1] +
                                 acceleration[2] * acceleration[2]);
  // Zero, infinite or NaN input has no usable direction and falls through to previous.
  if (length > 0.0f && std::isfinite(length)) {
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
      // The strict comparison resolves ties to the lower axis index.
      if (std::fabs(acceleration[i]) > std::fabs(acceleration[axis])) axis = i;
    }
    const float cosine = std::fabs(acceleration[axis]) / length;
    // Rounding can lift the ratio just above 1, where acos would give NaN, hence the clamp.
    const float angle = std::acos(std::fmin(cosine, 1.0f)) * 180.0f / 3.14159265f;
    if (angle < thresholds[axis]) {
      out[0] = out[1] = out[2] = 0.0f;
      out[axis] = acceleration[axis] > 0.0f ? 1.0f : -1.0f;
    }
  }
  result[0] = out[0];
  result[1] = out[1];
  result[2] = out[2];
  return kTovMotionOk;
}
