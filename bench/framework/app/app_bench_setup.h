// What the framework benchmarks share: one framework on the recording GPU
// device under the virtual clock, made once and left for the process's end.
#pragma once

#include <memory>
#include <string>

#include "framework/app/framework/framework.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::app::bench {

// "<prefix><i>", built by appending (GCC 12 warns falsely about a literal
// added to a temporary string).
inline std::string Numbered(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

inline Framework& BenchFramework() {
  struct Holder {
    Holder() {
      platform::SetVirtualClockForTesting(true);
      device = std::make_unique<qel::test::FakeGpuDevice>();
      FrameworkInitParams params;
      params.options = kOptionNoTextRenderer;
      params.soundMode = 2;
      framework = std::make_unique<Framework>(params);
    }
    std::unique_ptr<qel::test::FakeGpuDevice> device;
    std::unique_ptr<Framework> framework;
  };
  static Holder* const holder = new Holder();
  return *holder->framework;
}

}  // namespace qel::app::bench
