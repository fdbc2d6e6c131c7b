/*
 * Reads the pad through the control calls while a script plays on the virtual clock. A read
 * answers one sample with the state in force at that moment, and the sampling mode decides whether
 * the sticks show through.
 */
#include "platform/input/tov_ctrl.h"

#include "tests/platform/input/input_stand_in_support.h"

namespace platform {
namespace {

using TovCtrlTest = InputStandInTest;

TEST_F(TovCtrlTest, AReadAnswersTheStateInForce) {
  ASSERT_EQ(0, tovCtrlSetSamplingModeA(kTovCtrlModeAnalog));
  // The reads fall at 0, 25 and 45 ms, one within each line's span. The second line names only rx,
  // so ly keeps its 255.
  Load("0 pad lx=0 ly=255\n20ms pad face1 up rx=7\n40ms pad\n");
  TovCtrlSample sample;
  ASSERT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));
  EXPECT_EQ(0u, sample.buttons);
  EXPECT_EQ(0, sample.lx);
  Wait(25000);
  ASSERT_EQ(1, tovCtrlReadSamplesExtB(0, &sample, 1));
  EXPECT_EQ(kTovCtrlFace1 | kTovCtrlUp, sample.buttons);
  EXPECT_EQ(255, sample.ly);
  EXPECT_EQ(7, sample.rx);
  // The stamp is the moment of the read, not the 20 ms at which the state changed.
  EXPECT_EQ(Clock::NowUs(), sample.time_stamp);
  Wait(20000);
  ASSERT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));
  EXPECT_EQ(0u, sample.buttons);
}

TEST_F(TovCtrlTest, DigitalSamplingReadsTheSticksAsCentred) {
  ASSERT_EQ(0, tovCtrlSetSamplingModeB(kTovCtrlModeDigital));
  // The sticks are pushed to their ends, so a reading of 128 cannot come from the script.
  Load("0 pad lx=0 ry=255\n");
  TovCtrlSample sample;
  ASSERT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));
  EXPECT_EQ(128, sample.lx);
  EXPECT_EQ(128, sample.ry);
  EXPECT_EQ(kTovCtrlModeDigital, CtrlSamplingModeForTesting());
}

TEST_F(TovCtrlTest, Refusals) {
  TovCtrlSample sample;
  EXPECT_EQ(kTovCtrlErrorNoDevice, tovCtrlReadSamplesExtA(1, &sample, 1));
  EXPECT_EQ(kTovCtrlErrorInvalidArg, tovCtrlReadSamplesExtA(0, &sample, 0));
  EXPECT_EQ(kTovCtrlErrorInvalidArg, tovCtrlSetSamplingModeA(2));
  // The fault belongs to this one name and is used up by one call.
  FailInputCall("tovCtrlReadSamplesExtB", 1, -9);
  EXPECT_EQ(-9, tovCtrlReadSamplesExtB(0, &sample, 1));
  EXPECT_EQ(1, tovCtrlReadSamplesExtB(0, &sample, 1));
}

}  // namespace
}  // namespace platform
