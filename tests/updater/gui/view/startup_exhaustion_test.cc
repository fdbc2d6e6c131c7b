// The framework object's start-up with the graphical updater's fonts and
// containers, with the global heap running out, and with each of its heap
// requests failing in turn: every time the start answers its result (or a
// container does not load) and the framework goes again without a crash and
// without leaving a block of the heap behind; a start that succeeds loaded
// what a start with room to spare loads.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/graphics/arl/rvx/qgl_result.h"
#include "framework/resource/container/resource_container.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/path_log.h"
#include "tests/support/heap/request_sweep.h"
#include "updater/gui/common_resource.h"
#include "updater/gui/updater_resource.h"
#include "updater/gui/view/slot_fonts.h"

namespace updater::gui {
namespace {

// Test codes: a container plugin that could not be built (or was built
// without its container), and a start that said a part of it failed (a
// plugin goes on without the strings or textures its container had no room
// for).
constexpr int32_t kNoCommonResource = -1;
constexpr int32_t kNoUpdaterPlugin = -2;
constexpr int32_t kPartialStart = -3;

// Gives the job workers the main thread's lock until no load is pending
// (the sleep is real: on the virtual clock a delay only yields).
void WaitForLoads(qel::app::Framework& framework) {
  while (framework.GetPendingLoads() != 0) {
    qel::MainThreadLock().Unlock();
    (void)tovThreadDelay(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    qel::MainThreadLock().Lock();
    qel::JobQueue::UpdateAll();
  }
}

// What a loaded container plugin holds: its strings, textures, sounds,
// names and open pages.
std::string Holdings(qel::app::Plugin* plugin) {
  const qel::ResourceContainer* container = plugin->GetContainer();
  if (container == nullptr) return "no container\n";
  return "strings " + std::to_string(container->HasStrings()) + " textures " +
         std::to_string(container->GetTextureCount()) + " sounds " +
         std::to_string(container->GetSoundCount()) + " names " +
         std::to_string(container->GetNameMap().size()) + " pages " +
         std::to_string(plugin->GetPageList().Count()) + "\n";
}

// What the last start that loaded both containers held.
std::string g_loaded;

int32_t StartUpAndTearDown() {
  g_loaded.clear();
  qrt_test::PathLog log;
  qel::app::FrameworkInitParams params;
  params.fonts[0] = {kSlotFont0, kSlotFont0_size};
  params.fonts[1] = {kSlotFont1, kSlotFont1_size};
  params.fonts[2] = {kSlotFont2, kSlotFont2_size};
  params.fonts[3] = {kSlotFont3, kSlotFont3_size};
  auto framework = std::make_unique<qel::app::Framework>(params);
  int32_t rc = framework->GetStartResult();
  if (rc >= 0) {
    qel::app::PluginDescriptor common;
    common.address = kCommonResource;
    common.size = kCommonResource_size;
    framework->LoadCommonResource(common, nullptr);
    qel::app::PluginInitParam plugin;
    plugin.name.Assign("updater");
    plugin.containerAddress = kUpdaterResource;
    plugin.containerSize = kUpdaterResource_size;
    // A plugin loaded without its name could not be found to be unloaded,
    // and the framework would wait for ever for it to go.
    const bool named = plugin.name.Length() != 0;
    if (named) framework->LoadPlugin(plugin, nullptr, 0);
    WaitForLoads(*framework);
    qel::app::Plugin* loaded = framework->FindPlugin("updater");
    if (framework->GetCommonResource() == nullptr ||
        framework->GetCommonResource()->GetContainer() == nullptr) {
      rc = kNoCommonResource;
    } else if (loaded == nullptr || loaded->GetContainer() == nullptr) {
      rc = kNoUpdaterPlugin;
    } else if (log.SaidAFailure()) {
      rc = kPartialStart;
    } else {
      g_loaded = "common: " + Holdings(framework->GetCommonResource()) +
                 "updater: " + Holdings(loaded);
    }
    if (loaded != nullptr) framework->UnloadPlugin(loaded, nullptr, nullptr, 0);
    if (qel::app::Plugin* common_plugin = framework->GetCommonResource()) {
      framework->UnloadPlugin(common_plugin, "", nullptr, 0);
    }
  }
  // The destructor waits for the unload jobs and frees what the loads made.
  framework.reset();
  return rc;
}

class StartUpExhaustionTest : public ::testing::Test {
 protected:
  static qrt_test::SweptPath StartUp() {
    qrt_test::SweptPath path;
    path.path = &StartUpAndTearDown;
    path.out_of_memory_codes = {qel::widget::kWidgetNoMemory, qel::kQglErrorNoMemory,
                                qel::kTextErrorNoMemory, kNoCommonResource, kNoUpdaterPlugin,
                                kPartialStart};
    path.answer = [] { return g_loaded; };
    return path;
  }

  qel::app::testing::AppPlatform platform_;
};

TEST_F(StartUpExhaustionTest, EveryBudgetStartsOrAnswersItsCodeAndLeavesNothingBehind) {
  qrt_test::ExhaustionSweep sweep{StartUp()};
  sweep.step = 1024;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(StartUpExhaustionTest, EveryRequestThatFailsStartsOrAnswersItsCodeAndLeavesNothingBehind) {
  qrt_test::RequestSweep sweep{StartUp()};
  sweep.jobs = 4;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

}  // namespace
}  // namespace updater::gui
