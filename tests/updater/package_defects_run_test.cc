// The sample package damaged in one field at a time, run by qrt2swu on a
// simulated unit in character mode: every such package is refused in the
// verify run, before any part is written, with the code its write step would
// answer, and the unit ends as after any refusal in the checks. A shortage of
// the update service's, on the other hand, says nothing against the package:
// it stays, the mode counts a retry, and the next start installs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/engine/package_patch.h"
#include "tests/updater/qrt2swu_run.h"
#include "tests/updater/sample_package.h"
#include "updater/package_format/zep_format.h"

namespace updater {
namespace {

// The sample's segments that the cases damage.
constexpr uint64_t kSystemPart1 = 0x300;  // step 1
constexpr uint64_t kSystemPart2 = 0x301;
constexpr uint64_t kPackedPart = 0x302;   // step 9, packed
constexpr uint64_t kStep8Part = 0x305;    // the last phase's
constexpr uint64_t kKisArchive = 0x311;   // an archive of the vs0: image
constexpr uint64_t kPidataManifest = 0x211;
constexpr uint64_t kPidataArchive = 0x320;  // the pd0: tree's only archive, the last segment
// The largest buffer the update service hands out.
constexpr uint64_t kLargestServiceBuffer = 0x40000000;

constexpr const char* kKisDevice = "sdstor0/int-lp-ign-kis";

struct DefectCase {
  const char* name;
  void (*patch)(std::vector<uint8_t>&);
  uint32_t expected;
  // The package file runs on, without bytes (a sparse file), to the end of
  // the last segment its table names.
  bool runs_on = false;
};

// Where the last segment of the table ends.
uint64_t EndOfSegments(const std::vector<uint8_t>& bytes) {
  uint64_t end = bytes.size();
  const uint64_t count = ReadLe64(bytes.data() + kZepSegmentCountOffset);
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes.data() + kZepHeaderSize + kZepEntrySize * i;
    end = std::max(end, ReadLe64(entry + kZepEntryOffsetOffset) + ReadLe64(entry + kZepEntrySizeOffset));
  }
  return end;
}

const DefectCase kDefects[] = {
    {"an entry that also covers the next segment",
     [](std::vector<uint8_t>& b) { test::StretchEntryOver(b, kSystemPart1, kSystemPart2); },
     0x80180306},
    {"a packed part's stored size 2^32 too large",
     [](std::vector<uint8_t>& b) {
       test::SetStoredSize(b, kPackedPart, test::StoredSize(b, kPackedPart) + (1ull << 32));
     },
     0x80180326},
    {"a part-info count of 2^32",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kStep8Part, 1ull << 32); }, 0x80180316},
    {"a part-info count of 2^40",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kStep8Part, 1ull << 40); }, 0x80180316},
    {"a part-info count of 0",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kStep8Part, 0); }, 0x80180316},
    {"an unpacked size of 2^32",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kSystemPart2, 1ull << 32); }, 0x80180306},
    {"an unpacked size of 2^40",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kSystemPart2, 1ull << 40); }, 0x80180306},
    {"an unpacked size of 0",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kSystemPart2, 0); }, 0x80180306},
    {"a vs0: archive's count of 2^32",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kKisArchive, 1ull << 32); }, 0x801806E6},
    {"a pd0: manifest line with a component dot dot",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/calibration/touch.txt", "/calibration/../ch.txt");
     },
     0x80180768},
    {"a pd0: manifest line with a component dot",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/calibration/touch.txt", "/calibration/./uch.txt");
     },
     0x80180768},
    {"a pd0: manifest line with an empty component",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/calibration/touch.txt", "/calibration//ouch.txt");
     },
     0x80180768},
    {"a pd0: manifest line without its leading slash",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/serial.txt:", "xserial.txt:");
     },
     0x80180768},
    // The manifest takes its files from an archive the package lacks: as
    // when it names more archives' files than there are parts.
    {"a pd0: manifest without its archive",
     [](std::vector<uint8_t>& b) { test::SetEntryId(b, kPidataArchive, 0xFFFFFFFF); }, 0x80180769},
    // Unpacked sizes that no stored bytes inflate to (deflate gives at most
    // 1032 bytes a byte): damaged fields, not parts for which the heap has no
    // room. The pd0: tree's type has no rows, so the service's own code.
    {"a pd0: manifest's unpacked size of 2^31",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kPidataManifest, 1ull << 31); },
     0x800F0227},
    {"a vs0: archive's unpacked size of 0x20001200",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kKisArchive, 0x20001200); }, 0x801806E6},
    {"a system part's unpacked size of 2^31",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kSystemPart2, 1ull << 31); }, 0x80180306},
    {"a packed part's unpacked size one byte beyond what its data can inflate to",
     [](std::vector<uint8_t>& b) {
       test::SetUnpackedSize(b, kPackedPart, test::PartInfoCount(b, kPackedPart) * 1032 + 1);
     },
     0x80180326},
    // The service answers a buffer above its largest with its "no memory":
    // a segment it could never take is refused before it is asked.
    {"a pd0: archive one byte above the service's largest buffer",
     [](std::vector<uint8_t>& b) {
       (void)test::ClaimPlainSegmentSize(b, kPidataArchive, kLargestServiceBuffer + 1);
     },
     0x8018000E, true},
};

// The console's last error line names the run's result, the failure line
// of the run's end.
void ExpectLastErrorLine(const whole_run::RunOutcome& outcome, uint32_t code) {
  const size_t at = outcome.console.rfind("[ERROR]");
  ASSERT_NE(std::string::npos, at) << outcome.console;
  char line[64];
  std::snprintf(line, sizeof(line), "[ERROR]operation failed.: %08x\n", code);
  EXPECT_EQ(line, outcome.console.substr(at, outcome.console.find('\n', at) + 1 - at))
      << outcome.console;
}

class PackageDefectsRunTest : public testing::TestWithParam<DefectCase> {
 protected:
  // The unit at `mode` with the damaged sample package, run to its end.
  whole_run::RunOutcome RunDamaged(uint32_t mode) {
    char conf[96];
    std::snprintf(conf, sizeof(conf), "firmware_version = 0x03650000\nupdate_mode = 0x%02X\n", mode);
    unit_.WriteConf(conf);
    const std::string sample = qrt_test::SamplePackage();
    std::vector<uint8_t> bytes(sample.begin(), sample.end());
    GetParam().patch(bytes);
    unit_.WriteFile(whole_run::kUnitPackage, std::string(bytes.begin(), bytes.end()));
    if (GetParam().runs_on) {
      std::filesystem::resize_file(unit_.Path(whole_run::kUnitPackage), EndOfSegments(bytes));
    }
    unit_.WriteFile(whole_run::kUnitProgram, "program file");
    qrt_test::MakeRawDevices(unit_.Path("sdstor0"));
    return whole_run::RunQrt2swu(unit_);
  }

  // Nothing of the package reached the unit: no write request, no part
  // installed, no file in pd0:, no image on the vs0: device.
  void ExpectNothingWritten(const whole_run::RunOutcome& outcome) {
    for (const std::string& line : unit_.LogLines()) {
      EXPECT_EQ(std::string::npos, line.find("tovUpdateMgrSegmentOpA")) << line;
    }
    EXPECT_TRUE(!unit_.Exists("installed") || qrt_test::ReadHostTree(unit_.Path("installed")).empty())
        << outcome.console;
    EXPECT_TRUE(qrt_test::ReadHostTree(unit_.Path("pd0")).empty());
    std::ifstream device(unit_.Path(kKisDevice), std::ios::binary);
    std::string head(1 << 16, '\1');
    ASSERT_TRUE(device.read(head.data(), static_cast<std::streamsize>(head.size())));
    EXPECT_EQ(std::string(head.size(), '\0'), head) << "the vs0: device was written";
  }

  void ExpectRefusalLine(const whole_run::RunOutcome& outcome) {
    char line[80];
    std::snprintf(line, sizeof(line), "[ERROR]verifying data phase 2 failed.: %08x\n",
                  GetParam().expected);
    EXPECT_NE(std::string::npos, outcome.console.find(line)) << outcome.console;
    ExpectLastErrorLine(outcome, GetParam().expected);
  }

  qrt_test::TempUnit unit_;
};

TEST_P(PackageDefectsRunTest, AFirstAttemptIsRefusedBeforeAnyWriteAndClearsTheUpdate) {
  const whole_run::RunOutcome outcome = RunDamaged(0x30);
  EXPECT_EQ(0, outcome.exit_code) << outcome.console;
  EXPECT_EQ(GetParam().expected, whole_run::ResultFileOf(unit_));
  ExpectRefusalLine(outcome);
  ExpectNothingWritten(outcome);
  // A refusal in the checks at the first attempt: the update is over.
  EXPECT_EQ(0xFFu, whole_run::UpdateModeOf(unit_));
  EXPECT_FALSE(unit_.Exists(whole_run::kUnitPackage));
  EXPECT_FALSE(unit_.Exists(whole_run::kUnitProgram));
}

TEST_P(PackageDefectsRunTest, ARetryIsRefusedBeforeAnyWriteAndCountsTheRetry) {
  const whole_run::RunOutcome outcome = RunDamaged(0x31);
  EXPECT_EQ(0, outcome.exit_code) << outcome.console;
  EXPECT_EQ(GetParam().expected, whole_run::ResultFileOf(unit_));
  ExpectRefusalLine(outcome);
  ExpectNothingWritten(outcome);
  EXPECT_EQ(0x32u, whole_run::UpdateModeOf(unit_));
  EXPECT_TRUE(unit_.Exists(whole_run::kUnitPackage));
}

INSTANTIATE_TEST_SUITE_P(Defects, PackageDefectsRunTest, testing::ValuesIn(kDefects),
                         [](const testing::TestParamInfo<DefectCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

struct ShortageCase {
  const char* name;
  const char* fault;  // the unit.conf line
  uint32_t expected;
};

const ShortageCase kShortages[] = {
    // The first part verified is the packed one, of step 9.
    {"no memory for a verify", "fault.result.verify = 1:0x800F020C", 0x8018041B},
    {"no memory for a buffer", "fault.tovUpdateMgrOpen = 1:0x800F020C", 0x801804D2},
};

class ServiceShortageRunTest : public testing::TestWithParam<ShortageCase> {
 protected:
  whole_run::RunOutcome RunSample(uint32_t mode) {
    char conf[160];
    std::snprintf(conf, sizeof(conf), "firmware_version = 0x03650000\nupdate_mode = 0x%02X\n%s\n",
                  mode, GetParam().fault);
    unit_.WriteConf(conf);
    unit_.WriteFile(whole_run::kUnitPackage, qrt_test::SamplePackage());
    unit_.WriteFile(whole_run::kUnitProgram, "program file");
    qrt_test::MakeRawDevices(unit_.Path("sdstor0"));
    return whole_run::RunQrt2swu(unit_);
  }

  // The next start, the shortage gone: unit.conf as the run left it, without
  // the fault line.
  whole_run::RunOutcome RunAgainWithoutTheFault() {
    std::string conf = unit_.ReadFile("unit.conf");
    const size_t at = conf.find(GetParam().fault);
    EXPECT_NE(std::string::npos, at) << conf;
    if (at != std::string::npos) conf.erase(at, conf.find('\n', at) + 1 - at);
    unit_.WriteConf(conf);
    return whole_run::RunQrt2swu(unit_);
  }

  // A shortage: nothing written, the package and program file kept, the mode
  // one retry on.
  void ExpectKeptForARetry(const whole_run::RunOutcome& outcome, uint32_t mode_after) {
    EXPECT_EQ(0, outcome.exit_code) << outcome.console;
    EXPECT_EQ(GetParam().expected, whole_run::ResultFileOf(unit_));
    ExpectLastErrorLine(outcome, GetParam().expected);
    EXPECT_EQ(mode_after, whole_run::UpdateModeOf(unit_));
    EXPECT_TRUE(unit_.Exists(whole_run::kUnitPackage)) << "the package is not to blame";
    EXPECT_TRUE(unit_.Exists(whole_run::kUnitProgram));
    EXPECT_TRUE(!unit_.Exists("installed") || qrt_test::ReadHostTree(unit_.Path("installed")).empty());
  }

  void ExpectInstalled(const whole_run::RunOutcome& outcome) {
    EXPECT_EQ(0, outcome.exit_code) << outcome.console;
    EXPECT_EQ(0u, whole_run::ResultFileOf(unit_));
    EXPECT_NE(std::string::npos, outcome.console.find("[INFO]operation done (SUCCESS).\n"))
        << outcome.console;
    EXPECT_EQ(std::string::npos, outcome.console.find("[ERROR]")) << outcome.console;
    EXPECT_EQ(0xFFu, whole_run::UpdateModeOf(unit_));
    EXPECT_FALSE(unit_.Exists(whole_run::kUnitPackage));
    EXPECT_FALSE(unit_.Exists(whole_run::kUnitProgram));
    EXPECT_FALSE(qrt_test::ReadHostTree(unit_.Path("installed")).empty());
    EXPECT_TRUE(unit_.Exists("pd0/serial.txt"));
  }

  qrt_test::TempUnit unit_;
};

TEST_P(ServiceShortageRunTest, AFirstAttemptKeepsThePackageAndTheNextStartInstallsIt) {
  ExpectKeptForARetry(RunSample(0x30), 0x31);
  ExpectInstalled(RunAgainWithoutTheFault());
}

TEST_P(ServiceShortageRunTest, ARetryKeepsThePackageAndTheNextStartInstallsIt) {
  ExpectKeptForARetry(RunSample(0x31), 0x32);
  ExpectInstalled(RunAgainWithoutTheFault());
}

INSTANTIATE_TEST_SUITE_P(Shortages, ServiceShortageRunTest, testing::ValuesIn(kShortages),
                         [](const testing::TestParamInfo<ShortageCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

}  // namespace
}  // namespace updater
