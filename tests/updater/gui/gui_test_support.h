// What the screen-library tests share: a framework on the recording GPU
// device and the virtual clock, with the embedded common resource loaded
// and an application plugin whose container lists the pages the tests
// open; and the main loop's pass, run frame by frame over the framework's
// environment.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/runtime/timer/timer_list.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/ui_system.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_testing.h"
#include "platform/power/power_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_unit.h"
#include "tools/container_compiler/cxml_node.h"
#include "tools/container_compiler/cxml_writer.h"
#include "updater/gui/common_resource.h"
#include "updater/gui/dialog/common_dialog.h"
#include "updater/gui/dialog/dialog_types.h"

namespace updater::gui::testing {

inline constexpr uint64_t kFramePeriodUs = 16667;

// An application container: a "pagetable" of the named pages (each an
// empty "page" item) and English strings.
inline std::vector<uint8_t> MakeAppContainer(const std::vector<std::string>& pages,
                                             const std::vector<std::pair<std::string, std::u16string>>& strings = {}) {
  tools::CxmlNode root("resource");
  root.Float("version", 1.0f).String("type", "normal").IdIntOf("id", "gui_fixture");
  tools::CxmlNode& table = root.AddChild("pagetable");
  for (const std::string& page : pages) table.AddChild("page").IdIntOf("id", page);
  if (!strings.empty()) {
    tools::CxmlNode set("stringset");
    for (const auto& [name, text] : strings) {
      // "#0x..." names an id by its number.
      tools::CxmlNode& string = set.AddChild("string");
      if (!name.empty() && name[0] == '#') {
        string.IdInt("id", static_cast<uint32_t>(std::stoul(name.substr(1), nullptr, 16)));
      } else {
        string.IdIntOf("id", name);
      }
      string.WString("src", text);
    }
    root.AddChild("stringtable").AddChild("locale").IdString("id", "en").File(
        "src", tools::CxmlWriter::Write(set, "RCSF"));
  }
  return tools::CxmlWriter::Write(root, "RCOF");
}

// The platform of a test on the GPU stand-in (EGL, llvmpipe): its own
// unit on the virtual clock, and no recording device.
class StandInPlatform {
 public:
  StandInPlatform() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    platform::SetVirtualClockForTesting(true);
    platform::ResetInputForTesting();
    platform::ResetPowerForTesting();
    (void)tovThreadDelay(1000000);
    qel::FrameTimer::ResetForTesting();
    qel::FrameTimer::SetFrameStepForTesting(1.0f);
  }
  ~StandInPlatform() {
    platform::ResetInputForTesting();
    platform::ResetPowerForTesting();
    qel::FrameTimer::ResetForTesting();
  }
  StandInPlatform(const StandInPlatform&) = delete;
  StandInPlatform& operator=(const StandInPlatform&) = delete;

 private:
  qrt_test::TempUnit unit_;
};

struct GuiFixtureOptions {
  uint32_t run_mode = 0;
  // Frames drawn by the GPU stand-in instead of the recording device.
  bool stand_in = false;
  // The text renderer runs (buttons then place their labels and get ready).
  bool text_renderer = false;
  std::vector<std::string> pages;
  std::vector<std::pair<std::string, std::u16string>> strings;
  // A container of its own for the plugin (pages and strings then unused).
  const uint8_t* container = nullptr;
  uint32_t container_size = 0;
  // The four slot fonts; null: none, and no text is drawn.
  const qel::TextFontMemory* fonts = nullptr;
};

class GuiFixture {
 public:
  explicit GuiFixture(const GuiFixtureOptions& options = {}) {
    if (options.stand_in) {
      stand_in_ = std::make_unique<StandInPlatform>();
    } else {
      recording_ = std::make_unique<qel::app::testing::AppPlatform>();
    }
    qel::app::FrameworkInitParams params;
    params.options = options.text_renderer ? 0 : qel::app::kOptionNoTextRenderer;
    params.runMode = options.run_mode;
    if (options.fonts != nullptr) {
      for (int i = 0; i < 4; ++i) params.fonts[i] = options.fonts[i];
    }
    framework_ = std::make_unique<qel::app::Framework>(params);
    qel::app::PluginDescriptor descriptor;
    descriptor.address = kCommonResource;
    descriptor.size = kCommonResource_size;
    framework_->LoadCommonResource(descriptor, nullptr);
    for (int i = 0; i < 10000 && framework_->GetCommonResource() == nullptr; ++i) PumpJobs();
    if (framework_->GetCommonResource() == nullptr) ADD_FAILURE() << "the common resource did not load";
    qel::app::PluginInitParam param;
    param.name = qel::String("gui_app");
    if (options.container != nullptr) {
      param.containerAddress = options.container;
      param.containerSize = options.container_size;
    } else {
      image_ = MakeAppContainer(options.pages, options.strings);
      param.containerAddress = image_.data();
      param.containerSize = static_cast<uint32_t>(image_.size());
    }
    plugin_ = std::make_unique<qel::app::Plugin>(param);
  }
  ~GuiFixture() {
    if (plugin_ != nullptr) plugin_->CloseAllPages();
    RunFrames(4);
    plugin_.reset();
    framework_->UnloadPlugin(framework_->GetCommonResource(), "", nullptr, 0);
    // The unload waits until every destroyed widget has been freed, which
    // the frames do.
    for (int i = 0; i < 600 && qel::JobQueue::GetDefault()->GetPendingCount() != 0; ++i) {
      RunFrame();
      PumpJobs();
    }
    RunFrames(2);
    framework_->GetEnvironment()->FlushPending();
    framework_.reset();
    recording_.reset();
    stand_in_.reset();
  }
  GuiFixture(const GuiFixture&) = delete;
  GuiFixture& operator=(const GuiFixture&) = delete;

  qel::app::Framework& framework() { return *framework_; }
  qel::app::Plugin* plugin() { return plugin_.get(); }
  qel::app::Plugin* common() { return framework_->GetCommonResource(); }
  qel::widget::Environment& environment() { return *framework_->GetEnvironment(); }

  // One pass of the main loop's frame work, lasting one display period of
  // virtual time.
  void RunFrame() {
    const uint64_t start = platform::Clock::NowUs();
    qel::widget::Environment& env = environment();
    if (qel::TimerList* timers = qel::TimerList::Get()) timers->Update();
    qel::JobQueue::UpdateAll();
    qel::MainThreadCallQueue::Get().Drain();
    env.Update();
    qel::widget::UiSystemProcessInput();
    env.UpdateDisplayMode();
    env.DispatchInput();
    env.UpdateWidgets();
    env.Render();
    env.UpdateEffects();
    qel::MainThreadLock().Unlock();
    (void)env.UpdateTiming();
    qel::MainThreadLock().Lock();
    const uint64_t spent = platform::Clock::NowUs() - start;
    if (spent < kFramePeriodUs) platform::Clock::Delay(kFramePeriodUs - spent);
    env.BeginFrame();
    qel::FrameTimer::SetFrameStepForTesting(1.0f);
    ++frames_;
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
  }
  // Runs frames for at least `ms` of virtual time.
  void RunFor(float ms) { RunFrames(static_cast<int>(ms * 1000.0f / kFramePeriodUs) + 1); }
  uint64_t frames() const { return frames_; }
  // Runs frames until `done` holds, with a real millisecond between them
  // for the threads beside the main loop (the text system's, the job
  // workers): their work takes real time, which a loaded machine stretches
  // past any number of virtual frames. Fails the test, naming `what`, if
  // `done` still does not hold after a minute of real time.
  bool RunUntil(const std::function<bool()>& done, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << what << ": still not so after 60 s of real time";
        return false;
      }
      RunFrame();
      YieldMainLock();
    }
    return true;
  }
  // Runs frames until the dialog's buttons are ready where they stand: a
  // button takes a press, and the panel draws, only once the text system's
  // thread has laid out the labels, and the panel places its buttons by
  // their labels' sizes.
  bool RunUntilButtonsReady(CommonDialog* dialog, const std::string& what) {
    return RunUntil([dialog] { return ButtonsReady(dialog); }, what + ": buttons ready");
  }
  static bool ButtonsReady(CommonDialog* dialog) {
    if (dialog->GetDialogWidget()->preparing_count_ != 0) return false;
    for (const int32_t part : {kPartButton1, kPartButton2, kPartButton3}) {
      qel::widget::WidgetBase* button = GetCommonDialogPart(dialog->GetId(), part);
      if (button != nullptr && (button->state_ != qel::widget::kWidgetStateReady ||
                                button->GetState() != qel::widget::kWidgetStateReady)) {
        return false;
      }
    }
    return true;
  }

 private:
  // Gives the other threads a millisecond of the main thread's lock. The
  // sleep is real: on the virtual clock a delay only yields, so a loaded
  // machine could run out a waiting loop's steps before a worker got to run.
  static void YieldMainLock() {
    qel::MainThreadLock().Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    qel::MainThreadLock().Lock();
  }
  // The same for the job workers, with a millisecond of virtual time and
  // the finished jobs' completions run.
  static void PumpJobs() {
    qel::MainThreadLock().Unlock();
    (void)tovThreadDelay(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    qel::MainThreadLock().Lock();
    qel::JobQueue::UpdateAll();
  }

  std::unique_ptr<qel::app::testing::AppPlatform> recording_;
  std::unique_ptr<StandInPlatform> stand_in_;
  std::unique_ptr<qel::app::Framework> framework_;
  std::vector<uint8_t> image_;
  std::unique_ptr<qel::app::Plugin> plugin_;
  uint64_t frames_ = 0;
};

}  // namespace updater::gui::testing
