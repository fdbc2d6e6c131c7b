// One run, one verdict: whatever ends a run, its console's last error line,
// its result file, its exit code, the update mode and the package it leaves,
// and what update-outcome reads from the unit afterwards say the same thing.
// Each case makes one ending happen on purpose through the unit's faults
// (or the package it is given) and checks all of them together; where the
// update stays pending, a start of the same unit without the fault installs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "tests/support/temp_unit.h"
#include "tests/updater/qrt2swu_run.h"
#include "tools/update_outcome/update_outcome.h"

namespace updater {
namespace {

using whole_run::RunOptions;
using whole_run::RunOutcome;

constexpr const char* kSuccessLine = "[INFO]operation done (SUCCESS).\n";

std::string ModeLine(uint32_t mode) {
  char text[32];
  std::snprintf(text, sizeof text, "update_mode = 0x%02X\n", mode);
  return text;
}

// The last line of the console that starts with "[ERROR]", or empty.
std::string LastErrorLine(const std::string& console) {
  std::string last;
  size_t start = 0;
  while (start < console.size()) {
    size_t end = console.find('\n', start);
    if (end == std::string::npos) end = console.size();
    if (console.compare(start, 7, "[ERROR]") == 0) last = console.substr(start, end - start);
    start = end + 1;
  }
  return last;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

struct VerdictCase {
  const char* name;
  uint32_t mode;
  const char* faults;  // unit.conf lines that make the ending happen
  uint32_t result;     // the result file's word
  // The console's last "[ERROR]" line; empty: the run prints none.
  const char* last_error_line;
  uint32_t mode_after;
  bool package_kept;
  const char* outcome_words;  // the start of what update-outcome says
  bool rerun_installs;        // the update stays pending, and a start without the fault installs
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

constexpr uint32_t kNoMemory = 0x80180001;
constexpr uint32_t kViewCannotStart = 0x80182802;

const VerdictCase kCases[] = {
    // The install succeeded: the files that could not be deleted afterwards
    // are named, and nothing says the update failed.
    {"0x30 update files that cannot be deleted after the install", 0x30,
     "fault.tovIoRemove = 1:0x80010013\n", 0, "", 0xFF, true,
     "installed (the update files could not be deleted: QRT2UPDAT.ZEP, qrt2swu.self)", false},
    {"0x10 update files that cannot be deleted after the install", 0x10,
     "fault.tovIoRemove = 1:0x80010013\n", 0, "", 0xFF, true,
     "installed (the update files could not be deleted: QRT2UPDAT.ZEP, qrt2swu.self)", false},
    // The first memory block the run asks for is the engine's: the run ends
    // with the engine's own failure and undoes nothing it never started.
    {"0x20 an engine that cannot start", 0x20, "fault.tovSysmemAllocBlock = 1:0x8002000A\n",
     kNoMemory, "[ERROR]initialize failed.: 80180001", 0x20, true,
     "failed: kEngineErrorNoMemory 0x80180001", true},
    // The second is the graphics heap, the third the GPU context's ring
    // buffer: the view cannot start, and nothing runs on a blank screen.
    {"0x10 graphics heaps that cannot be made", 0x10,
     "fault.tovSysmemAllocBlock = 2:0x8002000A\n", kViewCannotStart,
     "[ERROR]initialize failed.: 80182802", 0x10, true,
     "failed: the graphical view could not start (result 0x80182802", true},
    {"0x20 a GPU context that cannot start", 0x20, "fault.tovSysmemAllocBlock = 3:0x8002000A\n",
     kViewCannotStart, "[ERROR]initialize failed.: 80182802", 0x20, true,
     "failed: the graphical view could not start (result 0x80182802", true},
    // The process ends at the third call the service log records, before
    // the run wrote its result: what the start wrote is what stays.
    {"0x30 a run that ends before it writes its result", 0x30, "fault.exit = 3\n", 0x80180008,
     "", 0x30, true, "failed: the run ended before it wrote its result", true},
};

class RunVerdictTest : public testing::TestWithParam<VerdictCase> {
 protected:
  qrt_test::TempUnit unit_;
};

TEST_P(RunVerdictTest, ConsoleResultModeAndOutcomeAgree) {
  const VerdictCase& c = GetParam();
  unit_.WriteConf(ModeLine(c.mode) + c.faults);
  whole_run::PlacePackage(unit_, whole_run::PlainPackage());

  RunOptions options;
  options.display = "png";
  const RunOutcome run = whole_run::RunQrt2swu(unit_, options);
  ASSERT_FALSE(run.hung) << run.console;
  const bool ended_by_the_fault = std::string(c.faults).rfind("fault.exit", 0) == 0;
  if (!ended_by_the_fault) {
    EXPECT_EQ(0, run.exit_code) << "the unit kept every record\n" << run.console;
  }

  EXPECT_EQ(c.last_error_line, LastErrorLine(run.console)) << run.console;
  EXPECT_EQ(c.result == 0 ? 1u : 0u, Occurrences(run.console, kSuccessLine)) << run.console;
  // What the start never made, the end does not undo.
  EXPECT_EQ(std::string::npos, run.console.find("finalize")) << run.console;
  EXPECT_EQ(c.result, whole_run::ResultFileOf(unit_));
  EXPECT_EQ(c.mode_after, whole_run::UpdateModeOf(unit_));
  EXPECT_EQ(c.package_kept, unit_.Exists(whole_run::kUnitPackage));
  const tools::UpdateOutcome outcome = tools::ReadUpdateOutcome(unit_.root().string());
  EXPECT_EQ(c.result == 0, outcome.installed);
  EXPECT_EQ(0u, outcome.words.find(c.outcome_words)) << outcome.words;
  if (c.result == 0) {
    EXPECT_NE(std::string::npos,
              run.console.find("[WARNING]update file not deleted: ud0:/QRT2UPDATE/QRT2UPDAT.ZEP: "
                               "80180067\n"))
        << run.console;
    EXPECT_NE(std::string::npos,
              run.console.find("[WARNING]update file not deleted: ud0:/QRT2UPDATE/qrt2swu.self: "
                               "80180067\n"))
        << run.console;
  }
  if (c.result == kViewCannotStart) {
    EXPECT_EQ(0, run.frames) << "a view that cannot start shows nothing";
    EXPECT_EQ(std::string::npos, run.console.find("updating system firmware")) << run.console;
  }
  if (!c.rerun_installs) return;
  EXPECT_NE(std::string::npos, outcome.words.find("the update is still pending")) << outcome.words;

  unit_.WriteConf(ModeLine(whole_run::UpdateModeOf(unit_)));
  const RunOutcome again = whole_run::RunQrt2swu(unit_, options);
  EXPECT_EQ(0, again.exit_code) << again.console;
  EXPECT_EQ(0u, whole_run::ResultFileOf(unit_)) << again.console;
  EXPECT_EQ(0xFFu, whole_run::UpdateModeOf(unit_));
  EXPECT_FALSE(unit_.Exists(whole_run::kUnitPackage));
  if (c.mode != 0x30) {
    EXPECT_GT(again.frames, 0) << "the pages show";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunVerdictTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<VerdictCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

// A graphical run names its failure as its closing dialog opens, before the
// dialog waits: a run stopped there (here by the virtual clock, since
// nothing can answer the "OK") has said what failed, and a run that goes on
// to its end says it once.
TEST(RunVerdictDialogTest, TheFailureIsOnTheConsoleBeforeTheDialogWaits) {
  const std::string failure = "[ERROR]operation failed.: 80180012\n";
  const std::string waiting = "qrt2swu: the dialog waits for \"OK\"";
  for (const bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "the OK pressed" : "no input");
    qrt_test::TempUnit unit(ModeLine(0x10));
    unit.WriteFile(whole_run::kUnitProgram, "program file");  // and no package
    RunOptions options;
    if (answered) options.input = whole_run::DecidePresses(60);
    const RunOutcome run = whole_run::RunQrt2swu(unit, options);
    ASSERT_FALSE(run.hung) << run.console;
    EXPECT_EQ(1u, Occurrences(run.console, failure)) << run.console;
    EXPECT_EQ("[ERROR]operation failed.: 80180012", LastErrorLine(run.console)) << run.console;
    EXPECT_EQ(0x80180012u, whole_run::ResultFileOf(unit));
    if (!answered) {
      EXPECT_EQ(platform::kVirtualClockStopExitCode, run.exit_code) << run.console;
      const size_t waits = run.console.find(waiting);
      ASSERT_NE(std::string::npos, waits) << run.console;
      EXPECT_LT(run.console.find(failure), waits) << run.console;
    } else {
      EXPECT_EQ(0, run.exit_code) << run.console;
    }
  }
}

}  // namespace
}  // namespace updater
