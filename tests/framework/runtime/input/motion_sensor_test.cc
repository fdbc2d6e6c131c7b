/*
 * Drives MotionSensor with scripted accelerometer, gyro and quaternion samples and checks the
 * states that Update hands out, its failure codes and the platform calls behind each mode. Frame
 * lets one frame's time pass and then updates, so a script line shows in the first frame after its
 * time. Forced platform failures serve two ends: they show that error codes come through, and they
 * expose a state that no new sample has overwritten. The call counter is file-wide and is zeroed
 * in SetUp.
 */
#include "framework/runtime/input/motion_sensor.h"

#include <cstring>

#include "platform/input/tov_motion.h"
#include "tests/framework/runtime/input/input_test_support.h"

namespace qel {
namespace {

int32_t g_calls = 0;
int32_t CountCall(const MotionState*) {
  ++g_calls;
  return 0;
}

class MotionSensorTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    ScriptedInputTest::SetUp();
    ASSERT_EQ(0, MotionSensor::Init(0));
    (void)MotionSensor::SetCallback(nullptr);
    g_calls = 0;
  }
  void TearDown() override {
    (void)MotionSensor::SetCallback(nullptr);
    ScriptedInputTest::TearDown();
  }
  static const MotionState* Frame() {
    Wait();
    const MotionState* current = nullptr;
    EXPECT_EQ(0, MotionSensor::Update(&current, nullptr));
    return current;
  }
};

TEST_F(MotionSensorTest, TheStartStateFacesDownTheYAxis) {
  const MotionState* current = nullptr;
  const MotionState* previous = nullptr;
  // The failed read keeps any sample out, so the two pointers show the state that Init left.
  platform::FailInputCall("tovMotionQueryB", 1, -1);
  EXPECT_EQ(-1, MotionSensor::Update(&current, &previous));
  EXPECT_FLOAT_EQ(-1.0f, current->basicOrientation[1]);
  EXPECT_FLOAT_EQ(-1.0f, previous->basicOrientation[1]);
  EXPECT_FLOAT_EQ(0.0f, current->orientation[3]);  // zero until the first sample
}

TEST_F(MotionSensorTest, ASampleFillsTheStateAndFeedsTheFilterItsLastResult) {
  MotionSensor::SetCallback(&CountCall);
  // The quaternion holds the sine and cosine of 22.5 degrees in y and w, half of the 45 degree
  // turn that gives matrix[0] = cos 45 = 0.7071.
  Load("0 motion accel=0.1,-0.95,0.05 gyro=0.5,0,-0.5 quat=0,0.38268343,0,0.92387953 flag=3\n"
       "20ms motion accel=1,1,0\n40ms motion accel=0.98,0.05,0\n");
  const MotionState* state = Frame();
  EXPECT_EQ(static_cast<uint32_t>(platform::Clock::NowUs()), state->stamp);
  EXPECT_FLOAT_EQ(-0.95f, state->vectorA[1]);
  EXPECT_FLOAT_EQ(0.0f, state->vectorA[3]);
  EXPECT_FLOAT_EQ(-0.5f, state->vectorB[2]);
  EXPECT_FLOAT_EQ(0.92387953f, state->orientation[3]);
  EXPECT_NEAR(0.70710678f, state->matrix[0], 1e-6);  // a turn of 45 degrees about y
  EXPECT_FLOAT_EQ(1.0f, state->matrix[15]);
  EXPECT_EQ(3, state->flag);
  EXPECT_FLOAT_EQ(-1.0f, state->basicOrientation[1]);
  // Between two axes: the previous orientation is kept.
  state = Frame();
  // The pull is equal along +x and +y here, so -1 on y can come only from the frame before.
  EXPECT_FLOAT_EQ(-1.0f, state->basicOrientation[1]);
  EXPECT_FLOAT_EQ(0.0f, state->basicOrientation[0]);
  // Close to +x: the orientation turns.
  state = Frame();
  EXPECT_FLOAT_EQ(1.0f, state->basicOrientation[0]);
  EXPECT_FLOAT_EQ(0.0f, state->basicOrientation[1]);
  EXPECT_EQ(3, g_calls);
}

TEST_F(MotionSensorTest, AFailedReadLeavesTheCurrentStateAsTheFrameBefore) {
  Load("0 motion accel=0,0,-1\n20ms motion accel=0,-1,0\n");
  const MotionState* before = Frame();
  const float z = before->vectorA[2];
  platform::FailInputCall("tovMotionQueryB", 1, -8);
  Wait();
  const MotionState* current = nullptr;
  const MotionState* previous = nullptr;
  // At 33.3 ms a good read would have given z = 0 from the 20 ms line.
  EXPECT_EQ(-8, MotionSensor::Update(&current, &previous));
  EXPECT_FLOAT_EQ(z, current->vectorA[2]);
  EXPECT_EQ(0, std::memcmp(current, previous, sizeof(MotionState)));
}

TEST_F(MotionSensorTest, ModesChooseThePlatformCalls) {
  struct Case {
    int32_t mode;
    const char* start;
    const char* stop;
    const char* query;
  };
  const Case cases[] = {
      {0, "tovMotionStartSamplingA", "tovMotionStopSamplingA", "tovMotionQueryB"},
      {1, "tovMotionStartSamplingA", "tovMotionStopSamplingA", "tovMotionQueryB"},
      {2, "tovMotionStartSamplingB", "tovMotionStopSamplingB", "tovMotionQueryC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(0, MotionSensor::Init(c.mode));
    // Each forced failure hits one call and has its own code, so a mode that used another platform
    // call would not return the expected number. The same functions succeed on the next call.
    platform::FailInputCall(c.start, 1, -31);
    platform::FailInputCall(c.stop, 1, -32);
    platform::FailInputCall(c.query, 1, -33);
    EXPECT_EQ(-31, MotionSensor::Start());
    EXPECT_EQ(-32, MotionSensor::Stop());
    EXPECT_EQ(-33, MotionSensor::Update(nullptr, nullptr));
    ASSERT_EQ(0, MotionSensor::Start());
    EXPECT_TRUE(platform::MotionSamplingForTesting());
    ASSERT_EQ(0, MotionSensor::Stop());
    EXPECT_FALSE(platform::MotionSamplingForTesting());
  }
  // SetMode answers the mode it replaces, here 2 from the last case.
  EXPECT_EQ(2, MotionSensor::SetMode(0));
  // Suspension is counted only; the data still flows.
  MotionSensor::Suspend();
  EXPECT_NE(nullptr, Frame());
  MotionSensor::Resume();
  MotionSensor::Resume();
}

}  // namespace
}  // namespace qel
