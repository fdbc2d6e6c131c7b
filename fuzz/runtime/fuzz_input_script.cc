// Input scripts come from files that testers write by hand: any text must
// parse to samples or a refusal, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::InputScript script;
  std::string error;
  const int32_t rc =
      script.Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (rc < 0 && (error.empty() || !script.samples().empty())) __builtin_trap();
  uint64_t previous = 0;
  for (const platform::InputSample& sample : script.samples()) {
    if (sample.time_us < previous) __builtin_trap();  // times never go back
    previous = sample.time_us;
  }
  return 0;
}
