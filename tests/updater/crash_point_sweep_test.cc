// Power cuts at every point of an update: the sample package (plain parts, a
// packed part, the vs0: FAT image and the pd0: tree) on a fresh unit, the
// program ended by `fault.exit = N` at the Nth platform call that the service
// log records, for every N of an uninterrupted run, then started again as the
// console would (only while the update mode is a pending one) until the unit
// is finished. Every N must end as the uninterrupted run ends: the same
// installed files byte for byte, the same pd0: tree and vs0: image, a sound
// FAT volume, mode 0xFF and result 0.
//
// The Ns are dealt out over a few shards, so that CTest runs them side by
// side; each shard makes its own uninterrupted run to compare with.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_config.h"
#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/installed_state.h"
#include "tests/updater/sample_package.h"

namespace updater {
namespace {

constexpr int kShards = 8;
// Reruns after the cut, as many as a console would make before giving up.
constexpr int kMostReruns = 3;
constexpr const char* kConf =
    "service_polls = 0\nfirmware_version = 0x03650000\nupdate_mode = 0x30\n";
constexpr const char* kPackage = "ud0/QRT2UPDATE/QRT2UPDAT.ZEP";

using qrt_test::Differences;
using qrt_test::kKisDevice;
using UnitState = qrt_test::InstalledState;

class CrashPointSweepTest : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    package_ = new std::string(qrt_test::SamplePackage());
    ASSERT_FALSE(HasFailure());

    qrt_test::TempUnit unit;
    Prepare(unit, "");
    const qrt_test::CommandResult run = Run(unit);
    ASSERT_EQ(0, run.status) << run.output;
    calls_ = static_cast<int>(unit.LogLines().size());
    reference_ = new UnitState(StateOf(unit));
  }
  static void TearDownTestSuite() {
    delete package_;
    delete reference_;
    package_ = nullptr;
    reference_ = nullptr;
  }

  // A fresh unit with the package and the program in its update folder.
  static void Prepare(const qrt_test::TempUnit& unit, const std::string& extra_conf) {
    unit.WriteConf(std::string(kConf) + extra_conf);
    unit.WriteFile(kPackage, *package_);
    unit.WriteFile("ud0/QRT2UPDATE/qrt2swu.self", "program file");
    qrt_test::MakeRawDevices(unit.Path("sdstor0"));
  }

  static qrt_test::CommandResult Run(const qrt_test::TempUnit& unit) {
    return qrt_test::RunCommand("env QRT_UNIT_ROOT=" + qrt_test::ShellQuoted(unit.root().string()) +
                                " QRT_CLOCK=virtual QRT_DISPLAY=none " +
                                qrt_test::ShellQuoted(QRT2SWU_PATH));
  }

  static UnitState StateOf(const qrt_test::TempUnit& unit) {
    return qrt_test::InstalledStateOf(unit);
  }

  static uint32_t UpdateMode(const qrt_test::TempUnit& unit) {
    return platform::UnitConfig::Load(unit.Path("unit.conf")).GetNumber("update_mode", 0xDEAD);
  }

  static uint32_t ResultFile(const qrt_test::TempUnit& unit) {
    const std::string bytes = unit.ReadFile("ud0/QRT2UPDATE/updatemode_result.dat");
    if (bytes.size() != 4) return 0xDEADDEAD;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
    return v;
  }

  // The cut at call n, then the reruns; the unit as it ends.
  static void CutAndRecover(int n) {
    SCOPED_TRACE("cut at call " + std::to_string(n));
    qrt_test::TempUnit unit;
    Prepare(unit, "fault.exit = " + std::to_string(n) + "\n");
    const qrt_test::CommandResult cut = Run(unit);
    ASSERT_EQ(platform::kUnitFaultExitStatus, cut.status) << cut.output;
    // A line is written when its call returns: the cut call never logs, and a
    // call of another thread still running at the cut may not have either.
    ASSERT_GE(static_cast<size_t>(n - 1), unit.LogLines().size());

    // The power comes back: the unit's settings keep what the run wrote, and
    // the crash point is gone.
    platform::UnitConfig conf = platform::UnitConfig::Load(unit.Path("unit.conf"));
    conf.Set(platform::kUnitFaultExitKey, "0");
    ASSERT_TRUE(conf.Save(unit.Path("unit.conf")));
    std::string last_output;
    for (int rerun = 0; rerun < kMostReruns && UpdateMode(unit) != 0xFF; ++rerun) {
      last_output = Run(unit).output;
    }

    EXPECT_EQ(0xFFu, UpdateMode(unit)) << last_output;
    EXPECT_EQ(0u, ResultFile(unit)) << last_output;
    const UnitState state = StateOf(unit);
    EXPECT_EQ(std::vector<std::string>(), Differences(reference_->installed, state.installed));
    EXPECT_EQ(std::vector<std::string>(), Differences(reference_->pd0, state.pd0));
    EXPECT_TRUE(reference_->image == state.image) << "the vs0: image differs";
    const qrt_test::CommandResult fsck = qrt_test::CheckWithFsck(unit.Path(kKisDevice));
    EXPECT_EQ(0, fsck.status) << fsck.output;
  }

  static std::string* package_;
  static UnitState* reference_;
  static int calls_;
};

std::string* CrashPointSweepTest::package_ = nullptr;
UnitState* CrashPointSweepTest::reference_ = nullptr;
int CrashPointSweepTest::calls_ = 0;

TEST_P(CrashPointSweepTest, EveryCutEndsAsAnUninterruptedRun) {
  ASSERT_GT(calls_, 0);
  // The uninterrupted run left what the sample installs.
  EXPECT_EQ(1u, reference_->installed.count("/22/1-1"));
  EXPECT_EQ(1u, reference_->installed.count("/28/1-1"));
  for (int n = 1 + GetParam(); n <= calls_; n += kShards) {
    CutAndRecover(n);
    if (HasFailure()) return;  // one cut's report is enough to go on
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashPointSweepTest, testing::Range(0, kShards));

}  // namespace
}  // namespace updater
