// What the framework tests share: a temporary unit on the virtual clock
// with the recording GPU device, and resource containers built in code.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/timer/frame_timer.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/power/power_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"
#include "tests/support/temp_unit.h"
#include "tools/container_compiler/cxml_node.h"
#include "tools/container_compiler/cxml_writer.h"

namespace qel::app::testing {

inline uint32_t Id(const std::string& name) { return HashIdFromString(name.data(), name.size()); }

// A container with English strings (item name -> text) and sounds (item
// name -> sample bytes).
inline std::vector<uint8_t> MakeContainer(const std::map<std::string, std::u16string>& strings,
                                          const std::map<std::string, std::vector<uint8_t>>& sounds =
                                              {}) {
  tools::CxmlNode root("resource");
  root.Float("version", 1.0f).String("type", "normal").IdIntOf("id", "app_fixture");
  if (!strings.empty()) {
    tools::CxmlNode set("stringset");
    for (const auto& [name, text] : strings) {
      set.AddChild("string").IdIntOf("id", name).WString("src", text);
    }
    root.AddChild("stringtable").AddChild("locale").IdString("id", "en").File(
        "src", tools::CxmlWriter::Write(set, "RCSF"));
  }
  if (!sounds.empty()) {
    tools::CxmlNode& table = root.AddChild("sounddatatable");
    for (const auto& [name, bytes] : sounds) {
      table.AddChild("sound")
          .IdIntOf("id", name)
          .File("src", std::vector<uint8_t>(bytes))
          .Int("rate", 48000)
          .String("type", "sound/wav");
    }
  }
  return tools::CxmlWriter::Write(root, "RCOF");
}

// One test's platform: its own unit, the virtual clock, the recording GPU.
class AppPlatform {
 public:
  explicit AppPlatform(const char* conf = "") : unit_(conf) {
    platform::SetVirtualClockForTesting(true);
    platform::ResetInputForTesting();
    platform::ResetPowerForTesting();
    (void)tovThreadDelay(1000000);
    FrameTimer::ResetForTesting();
    FrameTimer::SetFrameStepForTesting(1.0f);
  }
  ~AppPlatform() {
    platform::ResetInputForTesting();
    platform::ResetPowerForTesting();
    FrameTimer::ResetForTesting();
  }
  AppPlatform(const AppPlatform&) = delete;
  AppPlatform& operator=(const AppPlatform&) = delete;

  qel::test::FakeGpuDevice& device() { return device_; }
  const qrt_test::TempUnit& unit() const { return unit_; }

 private:
  qrt_test::TempUnit unit_;
  qel::test::FakeGpuDevice device_;
};

}  // namespace qel::app::testing
