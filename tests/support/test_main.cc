// The main function of every test executable: the environment a test run
// expects (virtual clock, no display), unless the caller chose otherwise.
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The GPU stand-in reaches Mesa, which loads its driver with dlopen and
// keeps dynamic thread-local blocks. AddressSanitizer's leak check, when it
// scans those blocks at exit, can read an entry that is no longer valid and
// crash after every test passed, depending only on the process's memory
// layout (its environment's size is enough to change it). Not tracking the
// dynamic blocks keeps leak checking on and the run deterministic.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv) {
  setenv("QRT_CLOCK", "virtual", /*overwrite=*/0);
  setenv("QRT_DISPLAY", "none", 0);
  setenv("QRT_TOOLS_DIR", QRT_TOOLS_DIR, 0);
  setenv("QRT_SOURCE_DIR", QRT_SOURCE_DIR, 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
