// The framework object's start-up with the graphical updater's fonts and
// containers, with the global heap running out, and with each of its heap
// requests failing in turn: every time the start answers its result (or a
// container does not load) and the framework goes again without a crash and
// without leaving a block of the heap behind.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/graphics/arl/rvx/qgl_result.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"
#include "updater/gui/common_resource.h"
#include "updater/gui/updater_resource.h"
#include "updater/gui/view/slot_fonts.h"

namespace updater::gui {
namespace {

// Test codes: a container plugin that could not be built.
constexpr int32_t kNoCommonResource = -1;
constexpr int32_t kNoUpdaterPlugin = -2;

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

int32_t StartUpAndTearDown() {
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
    if (framework->GetCommonResource() == nullptr) {
      rc = kNoCommonResource;
    } else if (loaded == nullptr || loaded->GetContainer() == nullptr) {
      rc = kNoUpdaterPlugin;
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
  qel::app::testing::AppPlatform platform_;
};

TEST_F(StartUpExhaustionTest, EveryBudgetStartsOrAnswersItsCodeAndLeavesNothingBehind) {
  qrt_test::ExhaustionSweep sweep;
  sweep.path = &StartUpAndTearDown;
  sweep.out_of_memory_codes = {qel::widget::kWidgetNoMemory, qel::kQglErrorNoMemory,
                               qel::kTextErrorNoMemory, kNoCommonResource, kNoUpdaterPlugin};
  sweep.step = 1024;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(StartUpExhaustionTest, EveryRequestThatFailsStartsOrAnswersItsCodeAndLeavesNothingBehind) {
  qrt_test::RequestSweep sweep;
  sweep.path = &StartUpAndTearDown;
  sweep.out_of_memory_codes = {qel::widget::kWidgetNoMemory, qel::kQglErrorNoMemory,
                               qel::kTextErrorNoMemory, kNoCommonResource, kNoUpdaterPlugin};
  sweep.jobs = 4;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

}  // namespace
}  // namespace updater::gui
