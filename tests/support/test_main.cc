// The main function of every test executable: the environment a test run
// expects (virtual clock, no display), unless the caller chose otherwise.
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QRT_CLOCK", "virtual", /*overwrite=*/0);
  setenv("QRT_DISPLAY", "none", 0);
  setenv("QRT_TOOLS_DIR", QRT_TOOLS_DIR, 0);
  setenv("QRT_SOURCE_DIR", QRT_SOURCE_DIR, 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
