// The fuzz stage's own check (scripts/run-fuzzers): a target with a planted
// crash, which the stage must find, keep as a seed, and then fail on at the
// start of the next run, before any fuzzing. It crashes on every input that
// begins with the four bytes "QRT!", which the fuzzer's comparison tracing
// reaches within a moment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "QRT!", 4) == 0) std::abort();
  return 0;
}
