// The main function's initialise and finalize steps, run in this process on a
// unit of the test's own: what a view that cannot start leaves behind.
#include "updater/updater_main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/processmgr/processmgr_testing.h"
#include "platform/processmgr/tov_processmgr.h"
#include "platform/sysmem/sysmem_testing.h"
#include "platform/sysmem/tov_sysmem.h"
#include "platform/unit/unit_config.h"
#include "updater/phase_runner.h"
#include "tests/support/temp_unit.h"
#include "updater/reporter.h"
#include "updater/text_view.h"
#include "updater/update_context.h"

namespace updater {
namespace {

constexpr const char* kResultFile = "ud0/QRT2UPDATE/updatemode_result.dat";

uint32_t ResultFile(const qrt_test::TempUnit& unit) {
  const std::string bytes = unit.ReadFile(kResultFile);
  if (bytes.size() != 4) return 0xDEADDEAD;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

TEST(UpdaterMainTest, AViewThatCannotStartMakesTheResultOnlyWhenNothingFailedBefore) {
  struct Case {
    const char* name;
    const char* conf;
    int failing_block;  // which frame-buffer block cannot be allocated
    uint32_t result;
  };
  const Case kCases[] = {
      {"first frame buffer", "update_mode = 0x30\n", 1, 0x80182802},
      {"second frame buffer", "update_mode = 0x30\n", 2, 0x80182802},
      {"after an unreadable update mode",
       "update_mode = 0x30\nfault.tovUpdateMgrGetUpdateMode = 1:0x800F0216\n", 1, 0x80180552},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qrt_test::TempUnit unit(c.conf);
    unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", "");
    ResetReporterForTesting();
    const int blocks_before = platform::SysmemLiveBlocks();

    UpdateContext context;
    SetUpdateContext(&context);
    platform::SysmemFailAllocation(c.failing_block);
    const int32_t rc = InitializeUpdater(&context);
    platform::SysmemFailAllocation(0);
    EXPECT_EQ(kTovSysmemErrorNoMemory, rc) << "the view's own code is returned";
    EXPECT_EQ(static_cast<int32_t>(c.result), context.result);
    EXPECT_FALSE(TextViewReady());
    EXPECT_EQ(blocks_before, platform::SysmemLiveBlocks()) << "no frame buffer is left behind";

    EXPECT_EQ(0, FinalizeUpdater(&context));
    EXPECT_EQ(c.result, ResultFile(unit));
    // The view stays for the life of the process; here it goes with its unit.
    delete GetCurrentView();
    SetUpdateContext(nullptr);
    ResetReporterForTesting();
  }
}

// The mode step inside its no-suspend stretch: a failure to open the stretch
// stops it at once; a failure to close it becomes the result only when no
// earlier failure stands.
TEST(ChangeUpdateModeTest, TheGuardsFailuresAndTheModeChangesFailure) {
  constexpr int32_t kGuardFailure = static_cast<int32_t>(0x80020123);
  constexpr int32_t kSetModeFailure = static_cast<int32_t>(0x80180554);  // for 0x800F020C
  struct Case {
    const char* name;
    const char* fault;  // a unit.conf line
    bool fail_enter;
    bool fail_leave;
    int32_t expected;
    uint32_t mode_after;
    int32_t mode_change_failed;
  };
  const Case kCases[] = {
      {"all well", "", false, false, 0, 0xFF, 0},
      {"closing fails after a good change", "", false, true, kGuardFailure, 0xFF, 0},
      {"closing fails after a failed change", "fault.tovUpdateMgrSetUpdateMode = 1:0x800F020C\n",
       false, true, kSetModeFailure, 0x30, 1},
      {"opening fails", "", true, false, kGuardFailure, 0x30, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qrt_test::TempUnit unit(std::string("update_mode = 0x30\n") + c.fault);
    unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", "package");
    ResetReporterForTesting();
    SetServiceReportOps(ServiceReportOps{});
    platform::ResetProcessCountsForTesting();
    UpdateContext context;
    SetUpdateContext(&context);
    if (c.fail_enter) platform::ProcessFailNextEnterGuard(kGuardFailure);
    if (c.fail_leave) platform::ProcessFailNextLeaveGuard(kGuardFailure);

    EXPECT_EQ(c.expected, ChangeUpdateMode(&context));
    EXPECT_EQ(c.mode_after,
              platform::UnitConfig::Load(unit.Path("unit.conf")).GetNumber("update_mode", 0));
    EXPECT_EQ(c.mode_change_failed, context.modeChangeFailed);
    SetUpdateContext(nullptr);
    ResetReporterForTesting();
    platform::ResetProcessCountsForTesting();
  }
}

}  // namespace
}  // namespace updater
