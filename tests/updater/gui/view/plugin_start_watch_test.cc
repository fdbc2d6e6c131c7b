// The graphical view when its plugin could not be made (the heap ran out in
// the plugin's load): the framework tells no one of such a plugin, and
// without it nothing would run the update or end the main loop, which then
// ran until the process was stopped. The view ends the run itself, with the
// out-of-memory code as the run's failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/app/framework/framework.h"
#include "framework/app/framework/plugin_jobs.h"
#include "framework/app/plugin/plugin.h"
#include "platform/display/display_testing.h"
#include "tests/support/temp_unit.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/pages/gui_state.h"
#include "updater/gui/view/gui_callbacks.h"
#include "updater/gui/view/gui_view.h"

namespace updater::gui {
namespace {

int32_t g_run_failure = 0;
void NoteRunFailure(int32_t code) { g_run_failure = code; }
int32_t NoPhases(UpdaterView*) { return 0; }

// Enough passes for the common resource and the plugin to load, many times
// over; the loop below stops as soon as no load is pending.
constexpr int kMostPasses = 20000;

// The updater's plugin cannot be made; every other one is.
qel::app::Plugin* WithoutTheUpdaterPlugin(const qel::app::PluginInitParam& param) {
  if (std::string(param.name.Data()) == kUpdaterPluginName) return nullptr;
  return new qel::app::Plugin(param);
}

class PluginStartWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    platform::SetDisplaySinkForTesting("none");
    g_run_failure = 0;
  }
  void TearDown() override { qel::app::Job_PluginLoad::SetFactoryForTesting(nullptr); }

  // Starts the view, then makes passes of its main loop until no load is
  // pending, and one more: the per-frame calls run in the pass after the
  // load's end. The view's framework.
  qel::app::Framework* StartAndPassUntilTheLoadsEnd() {
    GuiRunCalls calls;
    calls.set_run_failure = NoteRunFailure;
    view_ = std::make_unique<GuiView>(NoPhases, calls);
    EXPECT_EQ(0, view_->Initialize());
    qel::app::Framework* framework = view_->GetFramework();
    if (framework == nullptr) return nullptr;
    for (int pass = 0; pass < kMostPasses && framework->GetPendingLoads() != 0; ++pass) {
      framework->RunOnePass();
    }
    EXPECT_EQ(0, framework->GetPendingLoads());
    framework->RunOnePass();
    return framework;
  }

  qrt_test::TempUnit unit_;
  std::unique_ptr<GuiView> view_;
};

TEST_F(PluginStartWatchTest, APluginThatCouldNotBeMadeEndsTheRunWithTheOutOfMemoryCode) {
  qel::app::Job_PluginLoad::SetFactoryForTesting(WithoutTheUpdaterPlugin);
  qel::app::Framework* framework = StartAndPassUntilTheLoadsEnd();
  ASSERT_NE(nullptr, framework);
  EXPECT_EQ(nullptr, framework->FindPlugin(kUpdaterPluginName));
  EXPECT_TRUE(framework->IsExitRequested()) << "nothing would end the loop";
  EXPECT_EQ(kGuiNoMemory, g_run_failure);
  EXPECT_EQ(kGuiStageStarting, GetGuiState().stage);
  framework->RequestExit();  // the loop ends even where the watch did not end it
  EXPECT_EQ(0, view_->Operate());
}

// A plugin that starts is left to run: the watch goes, and the run's result
// is the phases' own.
TEST_F(PluginStartWatchTest, APluginThatStartsIsLeftToRun) {
  qel::app::Framework* framework = StartAndPassUntilTheLoadsEnd();
  ASSERT_NE(nullptr, framework);
  ASSERT_NE(nullptr, framework->FindPlugin(kUpdaterPluginName));
  EXPECT_NE(kGuiStageStarting, GetGuiState().stage);
  EXPECT_FALSE(framework->IsExitRequested());
  EXPECT_EQ(0, g_run_failure);
  framework->RequestExit();
  EXPECT_EQ(0, view_->Operate());
}

}  // namespace
}  // namespace updater::gui
