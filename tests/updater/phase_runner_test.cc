// The update phases, run in this process on a unit of the test's own with
// the engine's memory on the global heap (as the program gives it), when
// that heap runs out: a heap that ran out says nothing against the package,
// so the package stays and the mode counts a retry, and the next start
// tries again; only the final kind ends its update at the first failure.
#include "updater/phase_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "platform/unit/unit_config.h"
#include "tests/support/temp_unit.h"
#include "tests/updater/qrt2swu_run.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/updater_core.h"
#include "updater/reporter.h"
#include "updater/update_context.h"
#include "updater/updater_main.h"

namespace updater {
namespace {

// A view that the phases notify and that does nothing.
class QuietView final : public UpdaterView {
 public:
  int32_t Initialize() override { return 0; }
  int32_t Operate() override { return 0; }
  int32_t Finalize() override { return 0; }
  int32_t Start() override { return 0; }
  int32_t Exit() override { return 0; }
  void ShowError(int32_t) override {}
};

const AllocatorTable kGlobalHeapTable = {UpdaterAlloc, UpdaterFree, UpdaterMemalign};

struct RoomOutcome {
  int32_t rc = 0;
  UpdateContext context;
};

// One run of the phases on a fresh unit in `mode`, with `conf` added to its
// unit.conf and, when `room` is given, only that many bytes of the global
// heap left to them.
void RunPhasesOn(uint32_t mode, const std::string& conf, std::optional<uint32_t> room,
                 qrt_test::TempUnit* unit, RoomOutcome* out) {
  char line[32];
  std::snprintf(line, sizeof line, "update_mode = 0x%02X\n", mode);
  unit->WriteConf(line + conf);
  whole_run::PlacePackage(*unit, whole_run::PlainPackage(4000));
  ResetReporterForTesting();
  SetServiceReportOps(ServiceReportOps{});
  SetUpdateContext(&out->context);
  ASSERT_EQ(0, UpdaterCore::Init(&kGlobalHeapTable));
  QuietView view;
  if (room) {
    // The free size drains the per-thread caches into the heap, so that the
    // fill takes their blocks too.
    (void)qel::GetGlobalHeap()->GetFreeSize();
    qel::GlobalHeapFill fill(*room);
    ASSERT_TRUE(fill.HasRoom());
    out->rc = RunUpdatePhases(&view);
  } else {
    out->rc = RunUpdatePhases(&view);
  }
  EXPECT_EQ(0, UpdaterCore::Term(0));
  SetUpdateContext(nullptr);
  ResetReporterForTesting();
}

void RunWithRoom(uint32_t mode, uint32_t room, qrt_test::TempUnit* unit, RoomOutcome* out) {
  RunPhasesOn(mode, "", room, unit, out);
}

struct ModeCase {
  const char* name;
  uint32_t mode;
  uint32_t mode_after;  // after a run the heap stopped
};

TEST(PhaseRunnerTest, AHeapThatRunsOutKeepsThePackageAndCountsARetry) {
  const ModeCase kCases[] = {
      {"first attempt", 0x30, 0x31},
      {"a graphical mode's first attempt", 0x20, 0x21},
      {"a retry", 0x31, 0x32},
      {"the final kind ends its update but keeps the package", 0x40, 0xFF},
  };
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    int stopped = 0;
    bool installed = false;
    // The room grows until the whole update goes through: in small steps
    // over the engine's objects, then in larger ones up to its 256 KiB
    // copy buffer.
    for (uint32_t room = 0; room <= (1u << 20) && !installed;
         room += room < 16384 ? 512 : 16384) {
      SCOPED_TRACE(room);
      qrt_test::TempUnit unit;
      RoomOutcome outcome;
      RunWithRoom(c.mode, room, &unit, &outcome);
      if (HasFatalFailure()) return;
      if (outcome.rc == 0) {
        installed = true;
        EXPECT_EQ(0xFFu, whole_run::UpdateModeOf(unit));
        continue;
      }
      ++stopped;
      EXPECT_EQ(kEngineErrorNoMemory, outcome.rc);
      EXPECT_EQ(kEngineErrorNoMemory, outcome.context.result);
      EXPECT_EQ(c.mode_after, whole_run::UpdateModeOf(unit));
      EXPECT_TRUE(unit.Exists(whole_run::kUnitPackage)) << "the package is not to blame";
      EXPECT_TRUE(unit.Exists(whole_run::kUnitProgram));
      if (c.mode_after == 0xFF) {
        EXPECT_EQ(static_cast<uint32_t>(kEngineErrorNoMemory), whole_run::ResultFileOf(unit))
            << "the mode ended, so the result file already holds the failure";
      }
    }
    EXPECT_TRUE(installed);
    EXPECT_GT(stopped, 0);
  }
}

// The update service's "no memory", wherever the phases meet it and however
// the engine translates it, is a shortage that passes as our heaps' is: the
// package stays and the mode counts a retry (the final kind ends its update
// but keeps the package). The same places refusing the package as damaged
// end the update at its first attempt, package and all.
TEST(PhaseRunnerTest, TheServicesNoMemoryKeepsThePackageAndCountsARetry) {
  struct FaultCase {
    const char* name;
    const char* conf;
    uint32_t code;  // the run's result
    bool shortage;
  };
  const FaultCase kFaults[] = {
      {"a verify request that finished so", "fault.result.verify = 1:0x800F020C\n", 0x801803FB,
       true},
      {"a verify request the service could not start", "fault.tovUpdateMgrSegmentOpB = 1:0x800F020C\n",
       0x80180216, true},
      {"a poll of a verify request", "fault.tovUpdateMgrPollStatus = 1:0x800F020C\n", 0x801803F3,
       true},
      {"no buffer for a part", "fault.tovUpdateMgrOpen = 1:0x800F020C\n", 0x801804D2, true},
      {"the acceptance check", "fault.tovUpdateMgrQueryH = 1:0x800F020C\n", 0x80180104, true},
      {"the installed version in the checks, untranslated",
       "fault.tovUpdateMgrGetValue = 1:0x800F020C\n", 0x800F020C, true},
      {"a verify request that found the part damaged", "fault.result.verify = 1:0x800F0227\n",
       0x801803F6, false},
  };
  struct Mode {
    uint32_t mode;
    uint32_t after_shortage;
    uint32_t after_refusal;
  };
  constexpr Mode kModes[] = {{0x30, 0x31, 0xFF}, {0x31, 0x32, 0x32}, {0x40, 0xFF, 0xFF}};
  for (const FaultCase& f : kFaults) {
    for (const Mode& m : kModes) {
      SCOPED_TRACE(testing::Message() << f.name << " in mode 0x" << std::hex << m.mode);
      qrt_test::TempUnit unit;
      RoomOutcome outcome;
      RunPhasesOn(m.mode, f.conf, std::nullopt, &unit, &outcome);
      if (HasFatalFailure()) return;
      EXPECT_EQ(f.code, static_cast<uint32_t>(outcome.rc));
      EXPECT_EQ(f.code, static_cast<uint32_t>(outcome.context.result));
      const uint32_t after = f.shortage ? m.after_shortage : m.after_refusal;
      EXPECT_EQ(after, whole_run::UpdateModeOf(unit));
      // Only a refusal at the first attempt ends the update with its package.
      const bool kept = f.shortage || (m.mode & 0x0F) != 0;
      EXPECT_EQ(kept, unit.Exists(whole_run::kUnitPackage));
      EXPECT_EQ(kept, unit.Exists(whole_run::kUnitProgram));
      if (after == 0xFF) {
        EXPECT_EQ(f.code, whole_run::ResultFileOf(unit)) << "the mode ended with the result file";
      }
      EXPECT_EQ(std::string::npos, unit.ReadFile("service.log").find("tovUpdateMgrSegmentOpA"))
          << "nothing was written";
    }
  }
}

}  // namespace
}  // namespace updater
