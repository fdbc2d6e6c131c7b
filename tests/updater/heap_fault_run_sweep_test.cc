// The updater's own run with its heap requests failing, in every kind of
// update mode: the sample package on a fresh unit, run once with the heap
// requests counted (QRT_HEAP_FAIL=count: R requests), then with the Nth
// request failing (QRT_HEAP_FAIL=N) for the Ns below, and with every request
// from the Nth on failing (N+) for a few. Every run must end by itself, with
// no sanitizer report, no signal and not at the virtual clock's stop, must
// have failed a request (its heap report, "failed: F", says so: a plan that
// failed nothing tested nothing), and leave the unit honest:
// - result 0 only with every part installed as the run without faults
//   installs it, the mode cleared and the update files gone, and the
//   success line on the console; in the graphical modes only after the
//   run showed its pages: each page that reached the screen in the run
//   without faults reached it in this one too, with at least one of its
//   texts (the frame probe), so that an update that went on with a view
//   that draws nothing is a fault;
// - any other result never with the success line; the failure is the heap's,
//   not the package's, so the result is an out-of-memory code (or, for a view
//   that could not start, the code the shell gives that), the package and
//   the program file stay and the mode is pending: as it was when nothing
//   ran, stepped as after a failed write when the phases ran (the final kind
//   gives up at its first failure, and its owner starts it again);
// - a start of the same unit without the fault then installs it all.
//
// Which Ns: character mode (0x30, about 140 requests) takes every N. The
// graphical modes make about 2,900 requests each, at a second or so a run:
// 0x10 takes every N up to kEveryNUpTo (the engine's start and the view's:
// the framework's heaps, graphics, job queue, text thread and first fonts),
// then one N in each block of kStride requests, at the offset
// (block * 3 + the mode's phase) % kStride, so that the offsets walk
// through the block; 0x20 and 0x40, whose runs make the same requests up
// to their phases' ends (0x40 a few more for its texts), take one N in
// each block from the first request on, at offsets of phases of their own,
// so that the three together sample three of every kStride requests. The
// Ns are the same on every run (a fault found fails every later run);
// QRT_HEAP_SWEEP_EVERY_N=1 takes every N in every mode instead.
//
// A run that ends on a dialog that counts a minute down (a failed write in
// a graphical mode) is powered off once the console says the countdown has
// begun: the minute's frames would cost half a minute of real time, and
// what follows is the same for every such run (the whole-run tests of the
// dialogs follow it to its end). The unit then holds what the run had
// written by then, and the run has made no heap report: it failed a
// request all the same, since a run that failed none is the run without
// faults, which installs.
//
// Each mode's Ns are dealt out over shards that CTest runs side by side;
// each shard makes its own counting run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/unit/unit_config.h"
#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/frame_probe_read.h"
#include "tests/updater/installed_state.h"
#include "tests/updater/qrt2swu_run.h"
#include "tests/updater/sample_package.h"
#include "updater/engine/engine_result.h"
#include "updater/phase_runner.h"
#include "updater/updater_result.h"

namespace updater {
namespace {

using qrt_test::DescribeDifferences;
using qrt_test::InstalledStateOf;
using whole_run::RunOptions;
using whole_run::RunOutcome;

constexpr const char* kSuccessLine = "[INFO]operation done (SUCCESS).";
constexpr const char* kViewFailedLine = "[ERROR]initialize view failed.: ";
constexpr const char* kCountdownLine =
    "qrt2swu: the dialog counts a minute down, then the run ends by itself\n";
// What the shell leaves as the result when the view could not start: the
// release-check code, as the main function gives it then.
constexpr int32_t kViewStartFailed = kEngineErrorReleaseCheckMode;

constexpr uint64_t kEveryNUpTo = 480;  // a whole number of blocks
constexpr uint64_t kStride = 8;

struct ModeSweep {
  uint32_t mode;
  bool every_n;      // every N, whatever the mode's size
  bool dense_start;  // every N up to kEveryNUpTo, then the blocks
  uint64_t phase;    // the offsets' phase in each block
  int shards;
};

constexpr ModeSweep kModes[] = {
    {0x30, true, false, 0, 2},
    {0x10, false, true, 0, 32},
    {0x20, false, false, 4, 12},
    {0x40, false, false, 2, 12},
};

const ModeSweep& SweepOf(uint32_t mode) {
  for (const ModeSweep& m : kModes) {
    if (m.mode == mode) return m;
  }
  return kModes[0];
}

bool SweepEveryN() {
  const char* every = std::getenv("QRT_HEAP_SWEEP_EVERY_N");
  return every != nullptr && std::string(every) == "1";
}

// The Ns of a mode whose run makes `requests` requests.
std::vector<uint64_t> SweptRequests(const ModeSweep& sweep, uint64_t requests) {
  std::vector<uint64_t> ns;
  if (sweep.every_n || SweepEveryN()) {
    for (uint64_t n = 1; n <= requests; ++n) ns.push_back(n);
    return ns;
  }
  const uint64_t dense = sweep.dense_start ? std::min(kEveryNUpTo, requests) : 0;
  for (uint64_t n = 1; n <= dense; ++n) ns.push_back(n);
  // Block b holds the requests b * kStride + 1 to (b + 1) * kStride.
  for (uint64_t block = dense / kStride; block * kStride < requests; ++block) {
    const uint64_t n = block * kStride + 1 + (block * 3 + sweep.phase) % kStride;
    if (n > dense && n <= requests) ns.push_back(n);
  }
  return ns;
}

// N+ runs: every request fails from the 1st, 12th and 300th on (in the
// engine's and the framework's start), and from a third, two thirds and
// ten before the end of the run's R requests on.
std::vector<uint64_t> FromOnRequests(uint64_t requests) {
  std::vector<uint64_t> ns;
  for (uint64_t n : {uint64_t{1}, uint64_t{12}, uint64_t{300}, requests / 3, requests * 2 / 3,
                     requests - 10}) {
    if (n >= 1 && n <= requests && (ns.empty() || n > ns.back())) ns.push_back(n);
  }
  return ns;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The heap report: "qrt2swu: heap requests: R, failed: F".
struct HeapReport {
  uint64_t requests = 0;
  uint64_t failed = 0;
};

std::optional<HeapReport> ReportedHeap(const std::string& console) {
  const std::string tag = "qrt2swu: heap requests: ";
  const size_t at = console.rfind(tag);
  if (at == std::string::npos) return std::nullopt;
  unsigned long long requests = 0;
  unsigned long long failed = 0;
  if (std::sscanf(console.c_str() + at + tag.size(), "%llu, failed: %llu", &requests, &failed) !=
      2) {
    return std::nullopt;
  }
  return HeapReport{requests, failed};
}

using ProbePages = std::vector<std::map<uint32_t, std::string>>;

// The pages of the reference that never reached the screen in the run (none
// of their texts did), one a line with the texts they show. A page may come
// without one of its texts (a part that found no room is left out by
// design), but not without all of them.
std::string PagesNotShown(const ProbePages& reference, const std::string& probe) {
  std::set<uint32_t> shown;
  const std::vector<probe_read::ProbeFrame> frames = probe_read::ParseProbe(probe);
  for (const probe_read::ProbeFrame* frame : probe_read::FramesOnScreen(frames)) {
    for (const probe_read::ProbeText& text : frame->texts) {
      if (!text.text.empty()) shown.insert(text.id);
    }
  }
  std::string missing;
  for (const auto& page : reference) {
    bool reached = false;
    for (const auto& [id, text] : page) reached = reached || shown.count(id) != 0;
    if (reached) continue;
    missing += "a page of";
    for (const auto& [id, text] : page) missing += " " + Hex(id) + " \"" + text + "\"";
    missing += "\n";
  }
  return missing;
}

// A report of one of the sanitizers the dev tree builds with.
bool ShowsAReport(const std::string& console) {
  for (const char* text : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                           "runtime error:", "WARNING: ThreadSanitizer", "Sanitizer:DEADLYSIGNAL"}) {
    if (console.find(text) != std::string::npos) return true;
  }
  return false;
}

// The console's last lines, for a failure's message.
std::string Tail(const std::string& console, size_t lines = 12) {
  size_t at = console.size();
  for (size_t i = 0; i <= lines && at != std::string::npos && at > 0; ++i) {
    at = console.rfind('\n', at - 1);
  }
  return at == std::string::npos ? console : console.substr(at + 1);
}

class HeapFaultRunSweepTest : public testing::TestWithParam<std::pair<uint32_t, int>> {
 protected:
  uint32_t Mode() const { return GetParam().first; }
  bool Graphical() const { return Mode() != 0x30; }

  void Prepare(const qrt_test::TempUnit& unit) const {
    char conf[128];
    std::snprintf(conf, sizeof conf,
                  "service_polls = 0\nfirmware_version = 0x03650000\nupdate_mode = 0x%02X\n",
                  Mode());
    unit.WriteConf(conf);
    unit.WriteFile(whole_run::kUnitPackage, *package_);
    unit.WriteFile(whole_run::kUnitProgram, "program file");
    qrt_test::MakeRawDevices(unit.Path("sdstor0"));
  }

  // A run of the unit with the heap plan given ("" for none). In the
  // graphical modes the decide button is pressed every half second, so
  // that an error dialog's "OK" ends the run, and the frame probe is
  // written (its own requests are counted, and swept, with the run's).
  RunOutcome Run(const qrt_test::TempUnit& unit, const std::string& plan) const {
    RunOptions options;
    if (Graphical()) options.input = whole_run::DecidePresses(600);
    if (!plan.empty()) options.stop_when_console = kCountdownLine;
    if (!plan.empty()) options.env.push_back("QRT_HEAP_FAIL=" + plan);
    options.deadline = std::chrono::seconds(240);
    return whole_run::RunQrt2swu(unit, options);
  }

  void SetUp() override {
    if (package_ == nullptr) package_ = new std::string(qrt_test::SamplePackage());
    qrt_test::TempUnit unit;
    Prepare(unit);
    const RunOutcome counted = Run(unit, "count");
    ASSERT_FALSE(counted.hung);
    ASSERT_EQ(0, counted.exit_code) << counted.console;
    ASSERT_EQ(0u, whole_run::ResultFileOf(unit)) << counted.console;
    const std::optional<HeapReport> report = ReportedHeap(counted.console);
    ASSERT_TRUE(report.has_value()) << Tail(counted.console);
    ASSERT_EQ(0u, report->failed) << Tail(counted.console);
    // A run that makes no request would sweep nothing.
    ASSERT_LT(0u, report->requests) << Tail(counted.console);
    requests_ = report->requests;
    reference_ = InstalledStateOf(unit);
    if (Graphical()) {
      reference_pages_ = probe_read::PagesOnScreen(probe_read::ParseProbe(counted.probe));
      ASSERT_FALSE(reference_pages_.empty()) << counted.probe;
    }
    // What the sample installs.
    ASSERT_EQ(1u, reference_.installed.count("/22/1-1"));
    ASSERT_EQ(1u, reference_.installed.count("/28/1-1"));
  }

  // The run under the plan (the Nth request failing, or every one from
  // the Nth on), then, when the update is still to do, the start without
  // it; the unit as both leave it is checked.
  void RunAndRecover(uint64_t n, bool from_on) {
    const std::string plan = std::to_string(n) + (from_on ? "+" : "");
    SCOPED_TRACE("mode " + Hex(Mode()) + ", QRT_HEAP_FAIL=" + plan);
    qrt_test::TempUnit unit;
    Prepare(unit);
    const RunOutcome run = Run(unit, plan);
    const uint32_t result = whole_run::ResultFileOf(unit);
    const uint32_t mode = whole_run::UpdateModeOf(unit);
    const bool kept = unit.Exists(whole_run::kUnitPackage);
    const std::string where = "exit " + std::to_string(run.exit_code) + ", result " + Hex(result) +
                              ", mode " + Hex(mode) + "\n" + Tail(run.console);
    // Powered off on its countdown: the run's end never came.
    const bool powered_off = run.stopped_on_console;
    if (powered_off) {
      EXPECT_FALSE(ShowsAReport(run.console)) << run.console;
    } else {
      ASSERT_FALSE(run.hung) << "the run did not end\n" << where;
      EXPECT_FALSE(ShowsAReport(run.console)) << run.console;
      EXPECT_NE(-1, run.exit_code) << "a signal ended the run\n" << where;
      EXPECT_NE(platform::kVirtualClockStopExitCode, run.exit_code)
          << "the run could no longer go on\n" << where;
      // Every N swept lies within the run's requests (the run is the run
      // without faults up to its Nth), so the plan must have failed one.
      const std::optional<HeapReport> report = ReportedHeap(run.console);
      ASSERT_TRUE(report.has_value()) << "no heap report\n" << where;
      EXPECT_LE(1u, report->failed) << "the plan failed no request of the " << report->requests
                                    << " made\n" << where;
    }
    // However the run ended, the unit tells the truth.
    if (result == 0) {
      EXPECT_EQ("", DescribeDifferences(reference_, InstalledStateOf(unit)))
          << "result 0 without everything installed\n" << where;
      EXPECT_EQ(0xFFu, mode) << where;
      EXPECT_FALSE(kept) << where;
      EXPECT_NE(std::string::npos, run.console.find(kSuccessLine)) << where;
      if (Graphical()) {
        EXPECT_EQ("", PagesNotShown(reference_pages_, run.probe))
            << "an update that did not show its pages\n" << where;
      }
    } else {
      EXPECT_EQ(std::string::npos, run.console.find(kSuccessLine))
          << "the success line after a failure\n" << where;
      const bool view_failed = run.console.find(kViewFailedLine) != std::string::npos;
      EXPECT_TRUE(IsOutOfMemoryResult(static_cast<int32_t>(result)) ||
                  (static_cast<int32_t>(result) == kViewStartFailed && view_failed) ||
                  (static_cast<int32_t>(result) == kResultNotSet && powered_off))
          << "a result that names a failure other than the heap's\n" << where;
      EXPECT_TRUE(kept) << "the package went with a heap that ran out\n" << where;
      EXPECT_TRUE(unit.Exists(whole_run::kUnitProgram)) << where;
      EXPECT_TRUE(mode == Mode() || mode == AdvanceUpdateMode(static_cast<uint8_t>(Mode())))
          << where;
    }
    if (HasFailure()) return;

    // The next start, without the fault, finishes what is left. The final
    // kind ends its update at the first failure but keeps the package: its
    // owner starts it again.
    if (whole_run::UpdateModeOf(unit) == 0xFF && !unit.Exists(whole_run::kUnitPackage)) return;
    if (whole_run::UpdateModeOf(unit) == 0xFF) {
      platform::UnitConfig conf = platform::UnitConfig::Load(unit.Path("unit.conf"));
      char mode_value[8];
      std::snprintf(mode_value, sizeof mode_value, "0x%02X", Mode());
      conf.Set("update_mode", mode_value);
      ASSERT_TRUE(conf.Save(unit.Path("unit.conf")));
    }
    const RunOutcome again = Run(unit, "");
    const std::string then = "the start after it: exit " + std::to_string(again.exit_code) +
                             "\n" + Tail(again.console);
    ASSERT_FALSE(again.hung) << then;
    EXPECT_EQ(0, again.exit_code) << then;
    EXPECT_EQ(0u, whole_run::ResultFileOf(unit)) << then;
    EXPECT_EQ(0xFFu, whole_run::UpdateModeOf(unit)) << then;
    EXPECT_FALSE(unit.Exists(whole_run::kUnitPackage)) << then;
    EXPECT_EQ("", DescribeDifferences(reference_, InstalledStateOf(unit))) << then;
  }

  static std::string* package_;
  uint64_t requests_ = 0;
  qrt_test::InstalledState reference_;
  // What reached the screen in the run without faults (graphical modes).
  ProbePages reference_pages_;
};

std::string* HeapFaultRunSweepTest::package_ = nullptr;

TEST_P(HeapFaultRunSweepTest, EveryFailingRequestLeavesTheUnitHonest) {
  const ModeSweep& sweep = SweepOf(Mode());
  const std::vector<uint64_t> ns = SweptRequests(sweep, requests_);
  ASSERT_FALSE(ns.empty());
  for (size_t i = static_cast<size_t>(GetParam().second); i < ns.size();
       i += static_cast<size_t>(sweep.shards)) {
    RunAndRecover(ns[i], false);
    if (HasFailure()) return;  // one N's report is enough to go on
  }
}

std::vector<std::pair<uint32_t, int>> Shards() {
  std::vector<std::pair<uint32_t, int>> shards;
  for (const ModeSweep& m : kModes) {
    for (int shard = 0; shard < m.shards; ++shard) shards.emplace_back(m.mode, shard);
  }
  return shards;
}

INSTANTIATE_TEST_SUITE_P(Shards, HeapFaultRunSweepTest, testing::ValuesIn(Shards()),
                         [](const testing::TestParamInfo<std::pair<uint32_t, int>>& info) {
                           char name[32];
                           std::snprintf(name, sizeof name, "Mode%02X_%d", info.param.first,
                                         info.param.second);
                           return std::string(name);
                         });

// Every request from the Nth on fails: the run still ends by itself and
// leaves the unit honest.
class HeapFaultFromOnRunTest : public HeapFaultRunSweepTest {};

TEST_P(HeapFaultFromOnRunTest, EveryRequestFromTheNthOnFailing) {
  const std::vector<uint64_t> ns = FromOnRequests(requests_);
  ASSERT_FALSE(ns.empty());
  for (uint64_t n : ns) {
    RunAndRecover(n, true);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, HeapFaultFromOnRunTest,
                         testing::Values(std::pair<uint32_t, int>{0x30, 0},
                                         std::pair<uint32_t, int>{0x10, 0},
                                         std::pair<uint32_t, int>{0x20, 0},
                                         std::pair<uint32_t, int>{0x40, 0}),
                         [](const testing::TestParamInfo<std::pair<uint32_t, int>>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Mode%02X", info.param.first);
                           return std::string(name);
                         });

}  // namespace
}  // namespace updater
