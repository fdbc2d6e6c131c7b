// What the framework tests share: a temporary unit on the virtual clock
// with the recording GPU device, and resource containers built in code.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app/framework/framework.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/widget/environment/environment.h"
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

// Builds a container in memory: English strings, sounds and texture items.
class ContainerBuilder {
 public:
  ContainerBuilder() {
    root_.Float("version", 1.0f).String("type", "normal").IdIntOf("id", "app_fixture");
  }
  ContainerBuilder& String(const std::string& name, const std::u16string& text) {
    strings_[name] = text;
    return *this;
  }
  ContainerBuilder& Sound(const std::string& name, std::vector<uint8_t> bytes) {
    Table("sounddatatable")
        .AddChild("sound")
        .IdIntOf("id", name)
        .File("src", std::move(bytes))
        .Int("rate", 48000)
        .String("type", "sound/wav");
    return *this;
  }
  // A texture item; the caller adds attributes to the node it answers.
  tools::CxmlNode& Texture(const std::string& name, std::vector<uint8_t> bytes) {
    return Table("texturetable")
        .AddChild("texture")
        .IdIntOf("id", name)
        .File("src", std::move(bytes))
        .String("type", "texture/bmp");
  }
  // A table of the document (made when absent), to add items to.
  tools::CxmlNode& Table(const std::string& name) {
    for (const auto& child : root_.children()) {
      if (child->name() == name) return *child;
    }
    return root_.AddChild(name);
  }
  // A "page" item of "pagetable"; the caller adds its widgets.
  tools::CxmlNode& Page(const std::string& name) {
    return Table("pagetable").AddChild("page").IdIntOf("id", name);
  }
  std::vector<uint8_t> Build() {
    if (!strings_.empty()) {
      tools::CxmlNode set("stringset");
      for (const auto& [name, text] : strings_) {
        set.AddChild("string").IdIntOf("id", name).WString("src", text);
      }
      Table("stringtable").AddChild("locale").IdString("id", "en").File(
          "src", tools::CxmlWriter::Write(set, "RCSF"));
      strings_.clear();
    }
    return tools::CxmlWriter::Write(root_, "RCOF");
  }

 private:
  tools::CxmlNode root_{"resource"};
  std::map<std::string, std::u16string> strings_;
};

// A container with English strings only (item name -> text).
inline std::vector<uint8_t> MakeContainer(const std::map<std::string, std::u16string>& strings) {
  ContainerBuilder builder;
  for (const auto& [name, text] : strings) builder.String(name, text);
  return builder.Build();
}

enum class AppGpu { kRecording, kStandIn };

// One test's platform: its own unit, the virtual clock, the recording GPU
// (or the real one on the GPU stand-in).
class AppPlatform {
 public:
  explicit AppPlatform(const char* conf = "", AppGpu gpu = AppGpu::kRecording) : unit_(conf) {
    if (gpu == AppGpu::kRecording) device_ = std::make_unique<qel::test::FakeGpuDevice>();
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

  qel::test::FakeGpuDevice& device() { return *device_; }
  const qrt_test::TempUnit& unit() const { return unit_; }

 private:
  qrt_test::TempUnit unit_;
  std::unique_ptr<qel::test::FakeGpuDevice> device_;
};

// A framework whose loop is never run: the tests finish it off themselves.
class FrameworkFixture : public ::testing::Test {
 protected:
  FrameworkFixture() : framework_(std::make_unique<Framework>(Params())) {}
  ~FrameworkFixture() override {
    framework_->GetEnvironment()->FlushPending();
    framework_.reset();
  }
  static FrameworkInitParams Params() {
    FrameworkInitParams params;
    params.options = kOptionNoTextRenderer;
    return params;
  }

  // Loads the common resource from `image` and waits for it.
  void LoadCommon(const std::vector<uint8_t>& image) {
    PluginDescriptor descriptor;
    descriptor.address = image.data();
    descriptor.size = static_cast<uint32_t>(image.size());
    framework_->LoadCommonResource(descriptor, nullptr);
    while (framework_->GetCommonResource() == nullptr) {
      MainThreadLock().Unlock();
      (void)tovThreadDelay(1000);
      MainThreadLock().Lock();
      JobQueue::UpdateAll();
    }
  }
  void UnloadCommon() {
    framework_->UnloadPlugin(framework_->GetCommonResource(), "", nullptr, 0);
    while (JobQueue::GetDefault()->GetPendingCount() != 0) {
      MainThreadLock().Unlock();
      (void)tovThreadDelay(1000);
      MainThreadLock().Lock();
      // The unload job waits until destroyed widgets are freed, which the
      // loop's passes do.
      framework_->RunOnePass();
    }
  }

  AppPlatform platform_;
  std::unique_ptr<Framework> framework_;
};

}  // namespace qel::app::testing
