#include "framework/runtime/input/motion_sensor.h"

#include <cstring>

#include "platform/input/tov_motion.h"

namespace qel {
namespace {

constexpr float kFilterThreshold = 20.0f;

struct MotionModule {
  int32_t mode = 0;
  MotionState current{};
  MotionState previous{};
  float filter[3] = {kFilterThreshold, kFilterThreshold, kFilterThreshold};
  MotionSensor::Callback callback = nullptr;
  uint32_t suspendCount = 0;
};

MotionModule g_motion;

void ResetState(MotionState& state) {
  std::memset(&state, 0, sizeof(state));
  state.basicOrientation[1] = -1.0f;
}

}  // namespace

int32_t MotionSensor::Init(int32_t mode) {
  g_motion.mode = mode;
  ResetState(g_motion.current);
  ResetState(g_motion.previous);
  for (float& value : g_motion.filter) value = kFilterThreshold;
  g_motion.suspendCount = 0;
  return 0;
}

int32_t MotionSensor::Term() { return 0; }

int32_t MotionSensor::Start() {
  return g_motion.mode == 2 ? tovMotionStartSamplingB() : tovMotionStartSamplingA();
}

int32_t MotionSensor::Stop() {
  return g_motion.mode == 2 ? tovMotionStopSamplingB() : tovMotionStopSamplingA();
}

int32_t MotionSensor::Update(const MotionState** current, const MotionState** previous) {
  g_motion.previous = g_motion.current;
  if (current != nullptr) *current = &g_motion.current;
  if (previous != nullptr) *previous = &g_motion.previous;

  TovMotionSample sample;
  std::memset(&sample, 0, sizeof(sample));
  const int32_t rc = g_motion.mode == 2 ? tovMotionQueryC(&sample) : tovMotionQueryB(&sample);
  if (rc < 0) return rc;

  MotionState& state = g_motion.current;
  state.stamp = sample.time_stamp;
  std::memcpy(state.vectorA, sample.acceleration, sizeof(sample.acceleration));
  std::memcpy(state.vectorB, sample.angular_velocity, sizeof(sample.angular_velocity));
  std::memcpy(state.orientation, sample.orientation, sizeof(sample.orientation));
  std::memcpy(state.matrix, sample.matrix, sizeof(sample.matrix));
  // A filter that fails leaves the previous orientation in place.
  float basic[3] = {g_motion.previous.basicOrientation[0], g_motion.previous.basicOrientation[1],
                    g_motion.previous.basicOrientation[2]};
  (void)tovMotionQueryA(g_motion.filter, sample.acceleration, basic,
                        g_motion.previous.basicOrientation);
  std::memcpy(state.basicOrientation, basic, sizeof(basic));
  state.basicOrientation[3] = 0.0f;
  state.flag = sample.flag;

  if (g_motion.callback != nullptr) g_motion.callback(&state);
  return 0;
}

MotionSensor::Callback MotionSensor::SetCallback(Callback callback) {
  const Callback previous = g_motion.callback;
  g_motion.callback = callback;
  return previous;
}

void MotionSensor::Suspend() { ++g_motion.suspendCount; }

void MotionSensor::Resume() {
  if (g_motion.suspendCount > 0) --g_motion.suspendCount;
}

int32_t MotionSensor::SetMode(int32_t mode) {
  const int32_t previous = g_motion.mode;
  g_motion.mode = mode;
  return previous;
}

}  // namespace qel
