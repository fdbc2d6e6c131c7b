/*
 * Checks that motion queries answer the scripted state in force together with a matrix made from
 * its orientation, that the orientation filter settles on an axis, and that starting and stopping
 * sampling is recorded. Script values carry over from line to line, so the second query sees both
 * the new turn and the old acceleration.
 */
#include "platform/input/tov_motion.h"

#include "tests/platform/input/input_stand_in_support.h"

namespace platform {
namespace {

using TovMotionTest = InputStandInTest;

TEST_F(TovMotionTest, AQueryAnswersTheStateInForceWithItsMatrix) {
  // The quaternion has its w last. A z and w of 0.7071 are the sine and cosine of 45 degrees, half
  // the angle turned, so it is 90 degrees about z. That gives matrix[0] = 1 - 2*z*z = 0 and
  // matrix[1] = 2*z*w = 1.
  Load("0 motion accel=0.1,-0.9,0.2 gyro=1,2,3 flag=9\n10ms motion quat=0,0,0.70710678,0.70710678\n");
  TovMotionSample sample;
  ASSERT_EQ(0, tovMotionQueryB(&sample));
  EXPECT_FLOAT_EQ(-0.9f, sample.acceleration[1]);
  EXPECT_FLOAT_EQ(3.0f, sample.angular_velocity[2]);
  EXPECT_EQ(9, sample.flag);
  EXPECT_FLOAT_EQ(1.0f, sample.matrix[0]);   // identity before the turn
  EXPECT_FLOAT_EQ(1.0f, sample.matrix[15]);
  // The stamp has 32 bits, so the clock's value is cut to match.
  EXPECT_EQ(static_cast<uint32_t>(Clock::NowUs()), sample.time_stamp);
  Wait(10000);
  ASSERT_EQ(0, tovMotionQueryC(&sample));
  // A quarter turn about z: the x axis goes to y (row vectors).
  EXPECT_NEAR(0.0f, sample.matrix[0], 1e-6);
  EXPECT_NEAR(1.0f, sample.matrix[1], 1e-6);
  EXPECT_NEAR(-1.0f, sample.matrix[4], 1e-6);
  EXPECT_FLOAT_EQ(0.70710678f, sample.orientation[3]);
  EXPECT_FLOAT_EQ(0.1f, sample.acceleration[0]);  // kept from the line before
}

TEST_F(TovMotionTest, TheBasicOrientationFilter) {
  struct Case {
    const char* name;
    float acceleration[3];
    float previous[3];
    float expected[3];
  };
  // An axis wins when the acceleration points within its threshold angle, and length does not
  // matter. {1, 0.2, 0} is about 11 degrees off +x and gives +x. {1, 1, 0} is 45 degrees from both
  // axes, so the previous answer stays.
  const Case cases[] = {
      {"upright", {0.0f, -1.0f, 0.0f}, {0, -1, 0}, {0, -1, 0}},
      {"within 20 degrees of +x", {1.0f, 0.2f, 0.0f}, {0, -1, 0}, {1, 0, 0}},
      {"face down", {0.0f, 0.1f, -2.0f}, {1, 0, 0}, {0, 0, -1}},
      {"between two axes keeps the previous", {1.0f, 1.0f, 0.0f}, {0, -1, 0}, {0, -1, 0}},
      {"no acceleration keeps the previous", {0.0f, 0.0f, 0.0f}, {0, 0, 1}, {0, 0, 1}},
  };
  const float thresholds[3] = {20.0f, 20.0f, 20.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects 7, so a result left unwritten fails.
    float result[3] = {7, 7, 7};
    ASSERT_EQ(0, tovMotionQueryA(thresholds, c.acceleration, result, c.previous));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c.expected[i], result[i]);
  }
}

TEST_F(TovMotionTest, SamplingIsRecorded) {
  EXPECT_FALSE(MotionSamplingForTesting());
  ASSERT_EQ(0, tovMotionStartSamplingA());
  EXPECT_TRUE(MotionSamplingForTesting());
  // Started by one call and stopped by another: the A and B names share one sampling state.
  ASSERT_EQ(0, tovMotionStopSamplingB());
  EXPECT_FALSE(MotionSamplingForTesting());
  EXPECT_EQ(kTovMotionErrorInvalidArg, tovMotionQueryB(nullptr));
}

}  // namespace
}  // namespace platform
